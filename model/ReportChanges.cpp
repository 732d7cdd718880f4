#include "model/ReportChanges.h"

#include <cmath>
#include <map>
#include <sstream>

namespace {

double Wcrt(const TaskReportRow& row)
{
    return row.analysis.outcome == RtaOutcome::Bounded ? row.analysis.wcrt : NAN;
}

double Slack(const TaskReportRow& row)
{
    return std::isnan(Wcrt(row)) ? NAN : row.deadline - Wcrt(row);
}

// Equal within the analysis's tolerance, or both without a bound.
bool Same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) <= RTA_TOLERANCE;
}

std::string ChangeNumber(double v)
{
    if (std::isnan(v))
        return "none";
    std::ostringstream text;
    text.precision(10);
    text << v;
    return text.str();
}

std::string Difference(double before, double after)
{
    if (std::isnan(before) || std::isnan(after))
        return std::string();
    const double d = after - before;
    return " (" + std::string(d > 0 ? "+" : "") + ChangeNumber(d) + ")";
}

} // namespace

std::vector<TaskChange> CompareReports(const ScheduleReport& saved, const ScheduleReport& now)
{
    std::map<std::string, std::vector<const TaskReportRow*>> savedByName;
    for (const TaskReportRow& row : saved.rows)
        savedByName[row.name].push_back(&row);
    std::map<std::string, size_t> seen;
    std::vector<TaskChange> changes;
    for (const TaskReportRow& row : now.rows) {
        TaskChange c;
        c.name = row.name;
        c.wcrtAfter = Wcrt(row);
        c.slackAfter = Slack(row);
        c.schedulableAfter = SchedulableText(row);
        const std::vector<const TaskReportRow*>& before = savedByName[row.name];
        const size_t k = seen[row.name]++;
        if (k >= before.size()) {
            c.added = true;
            changes.push_back(c);
            continue;
        }
        const TaskReportRow& old = *before[k];
        c.wcrtBefore = Wcrt(old);
        c.slackBefore = Slack(old);
        c.schedulableBefore = SchedulableText(old);
        c.wcrtChanged = !Same(c.wcrtBefore, c.wcrtAfter);
        c.slackChanged = !Same(c.slackBefore, c.slackAfter);
        c.schedulableChanged = c.schedulableBefore != c.schedulableAfter;
        if (c.wcrtChanged || c.slackChanged || c.schedulableChanged)
            changes.push_back(c);
    }
    return changes;
}

std::string TaskChangeText(const TaskChange& c)
{
    if (c.added)
        return c.name + ": not in the saved file (wcrt " + ChangeNumber(c.wcrtAfter) + ", schedulable "
            + c.schedulableAfter + ")";
    std::string text = c.name + ":";
    const char* separator = " ";
    if (c.wcrtChanged) {
        text += separator + ("wcrt " + ChangeNumber(c.wcrtBefore) + " -> " + ChangeNumber(c.wcrtAfter))
            + Difference(c.wcrtBefore, c.wcrtAfter);
        separator = ", ";
    }
    if (c.schedulableChanged) {
        text += separator + ("schedulable " + c.schedulableBefore + " -> " + c.schedulableAfter);
        separator = ", ";
    }
    if (c.slackChanged)
        text += separator + ("slack " + ChangeNumber(c.slackBefore) + " -> " + ChangeNumber(c.slackAfter))
            + Difference(c.slackBefore, c.slackAfter);
    return text;
}
