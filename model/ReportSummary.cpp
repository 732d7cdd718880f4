#include "model/ReportSummary.h"

#include "model/TaskEvent.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Printed(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

} // namespace

std::vector<std::string> ReportSummaryLines(const ScheduleReport& report)
{
    const int n = static_cast<int>(report.rows.size());
    // The bounds take the demand the schedule gives, as the total does.
    std::vector<RtaTask> tasks;
    for (const TaskReportRow& r : report.rows)
        if (r.period >= MIN_PERIOD && std::isfinite(r.period))
            tasks.push_back({r.period, r.computation < 1e-6 ? 1e-6 : r.computation});
    const double u = report.totalUtilisation;
    const double ll = LiuLaylandBound(n);
    const double hyper = HyperbolicProduct(tasks);
    // Below a bound the set is schedulable only where the bound holds at all;
    // above it the bound decides nothing either way.
    const std::string why = WhyBoundsDoNotApply(report);
    const auto verdict = [&why](bool withinBound) {
        if (!withinBound)
            return std::string("not decided by this bound");
        return why.empty() ? std::string("schedulable under rate-monotonic priorities") : "does not apply: " + why;
    };
    std::vector<std::string> lines;
    lines.push_back(Printed("Total utilisation: %.6g", u));
    lines.push_back(Printed("Liu-Layland bound n(2^(1/n) - 1) for n = %d: %.6g: ", n, ll) + verdict(u <= ll));
    lines.push_back(Printed("Hyperbolic bound, product of (U_i + 1) = %.6g against 2: ", hyper)
                    + verdict(hyper <= 2));
    lines.push_back("Response-time analysis: " + AnalysisSentence(report));
    if (CountAnalysis(report).budget > 0)
        lines.push_back(Printed("The analysis stopped at its work budget of %.3g steps for the whole set.",
                                static_cast<double>(RTA_TOTAL_WORK)));
    if (report.scheduled)
        lines.push_back(
            Printed("Missed deadlines in the chart (horizon %.6g): %d", report.horizon, report.missedTotal));
    else
        lines.push_back("The processor was not scheduled: the chart is empty.");
    return lines;
}
