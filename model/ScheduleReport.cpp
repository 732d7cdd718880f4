// The schedule report: counts read from the events the chart draws, the
// responses from the completion pass's own result for each job, and the
// analysis of the task set in the chart's priority order.
#include "model/ScheduleReport.h"

#include "model/DeadlineMarks.h"
#include "model/EventTimes.h"
#include "model/TaskEvent.h"
#include "model/TimeText.h"

#include <cmath>

namespace {

bool TakesPartInSchedule(double period)
{
    return period >= MIN_PERIOD && std::isfinite(period);
}

// The demand the schedule gives a job: smaller computations count as 1e-6.
double DemandOf(double computation)
{
    return computation < 1e-6 ? 1e-6 : computation;
}

std::string Number(double v)
{
    return TimeText(v);
}

std::string WorstResponse(const TaskReportRow& row)
{
    return TimeDifferenceText(row.worstJobCompletion, row.worstJobRelease);
}

void FillChartCounts(TaskReportRow& row, const CTaskChannel& c, double horizon)
{
    const std::vector<double> releases = EventTimesWithin(c, RELEASE, horizon);
    row.jobs = static_cast<int>(releases.size());
    for (const DeadlineVerdict& v : JudgeDeadlines(c, horizon))
        if (v.mark == DeadlineMark::Missed)
            ++row.missed;

    // The completion pass takes its jobs from time 0 by repeated addition of
    // the period, as the releases are made: job k is the k-th release.
    const std::vector<double>& completions = c.JobCompletions();
    for (size_t k = 0; k < completions.size(); ++k) {
        if (std::isnan(completions[k]))
            continue;
        ++row.completed;
        if (k >= releases.size())
            continue;
        const double response = completions[k] - releases[k];
        if (!row.hasResponse || response < row.bestResponse)
            row.bestResponse = response;
        if (!row.hasResponse || response > row.worstResponse) {
            row.worstResponse = response;
            row.worstJob = static_cast<int>(k);
            row.worstJobRelease = releases[k];
            row.worstJobCompletion = completions[k];
        }
        row.hasResponse = true;
        if (completions[k] > horizon) {
            if (row.completedPastHorizon == 0)
                row.firstCompletionPastHorizon = completions[k];
            ++row.completedPastHorizon;
        }
    }

    const int q = row.analysis.worstJob;
    if (row.analysis.outcome == RtaOutcome::Bounded && q < row.jobs) {
        row.analysedJobInChart = true;
        row.analysedJobCompletion = static_cast<size_t>(q) < completions.size() ? completions[q] : NAN;
    }
}

const char* const LATE_COMPLETION =
    ", without the higher-priority jobs released after the horizon, so the chart's response of that job is a lower "
    "bound.";

// Why the chart's worst response stays below the analysed worst case. The
// passes release no job after the horizon: the analysis's worst job may lie
// beyond it, or a job that completes beyond it misses the higher-priority
// work released there, which would have delayed it.
std::string WhyBelowAnalysis(const TaskReportRow& row, double horizon)
{
    if (!row.analysedJobInChart)
        return ": that job is released after the horizon " + Number(horizon) + ", so the chart does not hold it.";
    if (row.analysedJobCompletion > horizon)
        return ": the chart completes that job at " + Number(row.analysedJobCompletion) + ", after the horizon "
            + Number(horizon) + LATE_COMPLETION;
    return "."; // no cause the data shows
}

} // namespace

std::vector<RtaTask> AnalysisTasks(const std::vector<const CTaskChannel*>& channels)
{
    std::vector<RtaTask> tasks;
    for (const CTaskChannel* c : channels)
        tasks.push_back({c->m_period, c->m_computation});
    return tasks;
}

ScheduleReport BuildScheduleReport(const std::vector<const CTaskChannel*>& channels, double horizon, bool scheduled)
{
    return BuildScheduleReport(channels, horizon, scheduled, AnalyseResponseTimes(AnalysisTasks(channels)));
}

ScheduleReport BuildScheduleReport(const std::vector<const CTaskChannel*>& channels, double horizon, bool scheduled,
                                   const std::vector<RtaResult>& analysis)
{
    ScheduleReport report;
    report.horizon = horizon;
    report.scheduled = scheduled;

    for (size_t i = 0; i < channels.size(); ++i) {
        const CTaskChannel& c = *channels[i];
        TaskReportRow row;
        row.rank = static_cast<int>(i);
        row.name = c.m_name.GetString() ? c.m_name.GetString() : "";
        row.period = c.m_period;
        row.deadline = c.m_deadline;
        row.computation = c.m_computation;
        row.priority = c.m_priority;
        row.utilisation = c.m_computation / c.m_period;
        row.analysis = analysis[i];
        if (scheduled)
            FillChartCounts(row, c, horizon);
        if (TakesPartInSchedule(c.m_period))
            report.totalUtilisation += DemandOf(c.m_computation) / c.m_period;
        report.missedTotal += row.missed;
        report.rows.push_back(row);
    }
    return report;
}

bool IsSchedulable(const TaskReportRow& row)
{
    return row.analysis.outcome == RtaOutcome::Bounded && row.analysis.wcrt <= row.deadline + RTA_TOLERANCE;
}

const char* SchedulableText(const TaskReportRow& row)
{
    if (row.analysis.outcome == RtaOutcome::Unknown)
        return "unknown";
    return IsSchedulable(row) ? "yes" : "no";
}

std::vector<std::string> ReportDisagreements(const ScheduleReport& report)
{
    std::vector<std::string> notes;
    if (!report.scheduled)
        return notes;
    for (const TaskReportRow& row : report.rows) {
        const std::string who = row.name + ": ";
        if (row.completedPastHorizon > 0)
            notes.push_back(who + std::to_string(row.completedPastHorizon) + " job(s) complete after the horizon "
                            + Number(report.horizon) + " (the first at " + Number(row.firstCompletionPastHorizon)
                            + "); the chart does not show those completions.");
        if (row.completed < row.jobs)
            notes.push_back(who + std::to_string(row.jobs - row.completed)
                            + " job(s) in the chart have no completion.");
        const RtaResult& a = row.analysis;
        if (a.outcome == RtaOutcome::Bounded && row.hasResponse) {
            if (row.worstResponse < a.wcrt - RTA_TOLERANCE)
                notes.push_back(who + "the worst response in the chart, " + WorstResponse(row)
                                + ", is below the analysed worst case " + Number(a.wcrt) + " (job "
                                + std::to_string(a.worstJob) + " of the busy period, released at "
                                + Number(a.worstJob * row.period) + ")" + WhyBelowAnalysis(row, report.horizon));
            else if (row.worstResponse > a.wcrt + RTA_TOLERANCE)
                notes.push_back(who + "the worst response in the chart, " + WorstResponse(row)
                                + ", is above the analysed worst case " + Number(a.wcrt) + ".");
        }
        if (row.missed > 0 && IsSchedulable(row))
            notes.push_back(who + "the chart marks " + std::to_string(row.missed)
                            + " missed deadline(s) though the analysis finds the task schedulable.");
        if (row.missed == 0 && a.outcome != RtaOutcome::Unknown && !IsSchedulable(row))
            notes.push_back(who
                            + "the chart marks no missed deadline though the analysis finds the task "
                              "not schedulable.");
    }
    return notes;
}

const char* UnknownCauseText(const RtaResult& result)
{
    if (result.outcome != RtaOutcome::Unknown)
        return "";
    switch (result.unknownCause) {
    case RtaUnknownCause::Budget: return "budget";
    case RtaUnknownCause::Overflow: return "overflow";
    case RtaUnknownCause::Cancelled: return "cancelled";
    case RtaUnknownCause::Parameters:
    case RtaUnknownCause::None: break;
    }
    return "parameters";
}

AnalysisCounts CountAnalysis(const ScheduleReport& report)
{
    AnalysisCounts n;
    for (const TaskReportRow& row : report.rows) {
        if (row.analysis.outcome == RtaOutcome::Unknown) {
            ++n.unknown;
            const std::string cause = UnknownCauseText(row.analysis);
            if (cause == "budget")
                ++n.budget;
            else if (cause == "cancelled")
                ++n.cancelled;
            else if (cause == "overflow")
                ++n.overflow;
            else
                ++n.parameters;
        } else if (IsSchedulable(row)) {
            ++n.schedulable;
        } else {
            ++n.notSchedulable;
        }
    }
    return n;
}

std::string AnalysisSentence(const ScheduleReport& report)
{
    const AnalysisCounts n = CountAnalysis(report);
    const int total = static_cast<int>(report.rows.size());
    if (n.schedulable == total)
        return "every task meets its deadline";
    std::string text = n.notSchedulable > 0
        ? std::to_string(n.notSchedulable) + " of " + std::to_string(total) + " task(s) can miss a deadline"
        : std::string("no task is found to miss a deadline");
    if (n.unknown == 0)
        return text;
    text += ", " + std::to_string(n.unknown) + " of " + std::to_string(total) + " unknown";
    std::vector<std::string> causes;
    if (n.budget > 0)
        causes.push_back(std::to_string(n.budget) + " past the analysis's work budget");
    if (n.cancelled > 0)
        causes.push_back(std::to_string(n.cancelled) + " not analysed, as asked");
    if (n.overflow > 0)
        causes.push_back(std::to_string(n.overflow) + " with a busy period longer than the largest number");
    if (n.parameters > 0)
        causes.push_back(std::to_string(n.parameters) + " with a period or computation that is not finite");
    for (size_t k = 0; k < causes.size(); ++k)
        text += (k == 0 ? " (" : "; ") + causes[k] + (k + 1 == causes.size() ? ")" : "");
    return text;
}

std::string WhyBoundsDoNotApply(const ScheduleReport& report)
{
    for (const TaskReportRow& row : report.rows)
        if (!TakesPartInSchedule(row.period) || !std::isfinite(row.computation))
            return "a task takes no part in the schedule";
    for (const TaskReportRow& row : report.rows)
        if (row.deadline != row.period)
            return "a deadline differs from its period";
    for (size_t k = 1; k < report.rows.size(); ++k)
        if (report.rows[k].period < report.rows[k - 1].period)
            return "the priorities are not in rate-monotonic order";
    return "";
}
