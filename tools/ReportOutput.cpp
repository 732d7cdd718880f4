// Writers of the schedule report. CSV and JSON carry every number with
// "%.17g", as --events does, so they read back exactly.
#include "tools/ReportOutput.h"

#include "chart/RealTimePlot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::string Exact(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string Short(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The analysed worst case: a number, "inf" or "unknown".
std::string WcrtText(const RtaResult& a, std::string (*number)(double))
{
    if (a.outcome == RtaOutcome::Unbounded)
        return "inf";
    if (a.outcome == RtaOutcome::Unknown)
        return "unknown";
    return number(a.wcrt);
}

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char ch : text) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

void PrintCsv(FILE* out, const ScheduleReport& report)
{
    std::fprintf(out,
                 "rank,name,period,deadline,computation,priority,utilisation,jobs,completed,missed,"
                 "best_response,worst_response,wcrt,schedulable\n");
    for (const TaskReportRow& r : report.rows) {
        std::fprintf(out, "%d,%s,%s,%s,%s,%d,%s,%d,%d,%d,%s,%s,%s,%s\n", r.rank, CsvField(r.name).c_str(),
                     Exact(r.period).c_str(), Exact(r.deadline).c_str(), Exact(r.computation).c_str(), r.priority,
                     Exact(r.utilisation).c_str(), r.jobs, r.completed, r.missed,
                     r.hasResponse ? Exact(r.bestResponse).c_str() : "",
                     r.hasResponse ? Exact(r.worstResponse).c_str() : "", WcrtText(r.analysis, Exact).c_str(),
                     SchedulableText(r));
    }
}

std::string JsonString(const std::string& text)
{
    std::string s = "\"";
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            s += '\\';
            s += static_cast<char>(ch);
        } else if (ch < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", ch);
            s += esc;
        } else {
            s += static_cast<char>(ch);
        }
    }
    return s + "\"";
}

// JSON has no infinity or not-a-number: those become strings.
std::string JsonNumber(double v)
{
    if (std::isnan(v))
        return "\"nan\"";
    if (std::isinf(v))
        return v > 0 ? "\"inf\"" : "\"-inf\"";
    return Exact(v);
}

void PrintJson(FILE* out, const ScheduleReport& report)
{
    std::fprintf(out,
                 "{\n  \"scheduled\": %s,\n  \"horizon\": %s,\n  \"total_utilisation\": %s,\n"
                 "  \"missed_deadlines\": %d,\n  \"tasks\": [",
                 report.scheduled ? "true" : "false", JsonNumber(report.horizon).c_str(),
                 JsonNumber(report.totalUtilisation).c_str(), report.missedTotal);
    const char* separator = "\n";
    for (const TaskReportRow& r : report.rows) {
        std::string wcrt = WcrtText(r.analysis, Exact);
        if (r.analysis.outcome != RtaOutcome::Bounded)
            wcrt = JsonString(wcrt);
        std::fprintf(out,
                     "%s    {\"rank\": %d, \"name\": %s, \"period\": %s, \"deadline\": %s, \"computation\": %s, "
                     "\"priority\": %d, \"utilisation\": %s, \"jobs\": %d, \"completed\": %d, \"missed\": %d, "
                     "\"best_response\": %s, \"worst_response\": %s, \"wcrt\": %s, \"schedulable\": %s}",
                     separator, r.rank, JsonString(r.name).c_str(), JsonNumber(r.period).c_str(),
                     JsonNumber(r.deadline).c_str(), JsonNumber(r.computation).c_str(), r.priority,
                     JsonNumber(r.utilisation).c_str(), r.jobs, r.completed, r.missed,
                     r.hasResponse ? JsonNumber(r.bestResponse).c_str() : "null",
                     r.hasResponse ? JsonNumber(r.worstResponse).c_str() : "null", wcrt.c_str(),
                     JsonString(SchedulableText(r)).c_str());
        separator = ",\n";
    }
    std::fprintf(out, "\n  ],\n  \"notes\": [");
    separator = "\n";
    for (const std::string& note : ReportDisagreements(report)) {
        std::fprintf(out, "%s    %s", separator, JsonString(note).c_str());
        separator = ",\n";
    }
    std::fprintf(out, "\n  ]\n}\n");
}

void PrintTextTable(FILE* out, const ScheduleReport& report)
{
    const std::vector<std::string> head = {"rank", "name", "period", "deadline", "C",     "prio", "util",
                                           "jobs", "done", "missed", "best",     "worst", "wcrt", "sched"};
    std::vector<std::vector<std::string>> cells = {head};
    for (const TaskReportRow& r : report.rows)
        cells.push_back({std::to_string(r.rank), r.name, Short(r.period), Short(r.deadline), Short(r.computation),
                         std::to_string(r.priority), Short(r.utilisation), std::to_string(r.jobs),
                         std::to_string(r.completed), std::to_string(r.missed),
                         r.hasResponse ? Short(r.bestResponse) : "-", r.hasResponse ? Short(r.worstResponse) : "-",
                         WcrtText(r.analysis, Short), SchedulableText(r)});
    std::vector<size_t> width(head.size(), 0);
    for (const auto& line : cells)
        for (size_t k = 0; k < line.size(); ++k)
            width[k] = std::max(width[k], line[k].size());
    for (const auto& line : cells) {
        std::string text;
        for (size_t k = 0; k < line.size(); ++k) {
            const bool left = k == 1 || k == line.size() - 1; // names and words to the left
            const std::string pad(width[k] - line[k].size(), ' ');
            text += k ? "  " : "";
            text += left ? line[k] + (k == line.size() - 1 ? "" : pad) : pad + line[k];
        }
        std::fprintf(out, "%s\n", text.c_str());
    }
}

void PrintTextSummary(FILE* out, const ScheduleReport& report)
{
    const int n = static_cast<int>(report.rows.size());
    std::vector<RtaTask> tasks;
    for (const TaskReportRow& r : report.rows)
        tasks.push_back({r.period, r.computation});
    const double u = report.totalUtilisation;
    const double ll = LiuLaylandBound(n);
    const double hyper = HyperbolicProduct(tasks);
    std::fprintf(out, "\nTotal utilisation: %.6g\n", u);
    std::fprintf(out, "Liu-Layland bound n(2^(1/n) - 1) for n = %d: %.6g: %s\n", n, ll,
                 u <= ll ? "schedulable under rate-monotonic priorities" : "not decided by this bound");
    std::fprintf(out, "Hyperbolic bound, product of (U_i + 1) = %.6g against 2: %s\n", hyper,
                 hyper <= 2 ? "schedulable under rate-monotonic priorities" : "not decided by this bound");
    int unschedulable = 0;
    for (const TaskReportRow& r : report.rows)
        unschedulable += IsSchedulable(r) ? 0 : 1;
    std::fprintf(
        out, "Response-time analysis: %s\n",
        unschedulable == 0
            ? "every task meets its deadline"
            : (std::to_string(unschedulable) + " of " + std::to_string(n) + " task(s) can miss a deadline").c_str());
    if (report.scheduled)
        std::fprintf(out, "Missed deadlines in the chart (horizon %.6g): %d\n", report.horizon, report.missedTotal);
    else
        std::fprintf(out, "The processor was not scheduled: the chart is empty.\n");
    const std::vector<std::string> notes = ReportDisagreements(report);
    if (!notes.empty())
        std::fprintf(out, "\nWhere the chart and the analysis differ:\n");
    for (const std::string& note : notes)
        std::fprintf(out, "- %s\n", note.c_str());
}

} // namespace

bool ParseReportFormat(const std::string& name, ReportFormat& format)
{
    if (name == "text")
        format = ReportFormat::Text;
    else if (name == "csv")
        format = ReportFormat::Csv;
    else if (name == "json")
        format = ReportFormat::Json;
    else
        return false;
    return true;
}

void PrintReport(FILE* out, const ScheduleReport& report, ReportFormat format)
{
    switch (format) {
    case ReportFormat::Csv: PrintCsv(out, report); break;
    case ReportFormat::Json: PrintJson(out, report); break;
    case ReportFormat::Text:
        PrintTextTable(out, report);
        PrintTextSummary(out, report);
        break;
    }
}

ScheduleReport ReportOfChart(const CScheduleChart& chart, bool scheduled)
{
    std::vector<const CTaskChannel*> channels;
    for (int i = 0; i < chart.GetTaskCount(0); ++i)
        channels.push_back(chart.m_TaskScreens.GetAt(0, i));
    return BuildScheduleReport(channels, chart.m_DataScale[0].xmax, scheduled);
}
