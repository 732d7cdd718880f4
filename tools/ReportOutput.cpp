// Writers of the schedule report. CSV carries every number with "%.17g", as
// --events does, so it reads back exactly; JSON is written by QJsonDocument,
// whose shortest round-trip form of a double reads back exactly too.
#include "tools/ReportOutput.h"

#include "chart/ScheduleChart.h"
#include "model/Schedule.h"
#include "platform/TextCodec.h"
#include "util/LineWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::string Exact(double v)
{
    char text[kMaxNumberText];
    return std::string(text, FormatG17(v, text));
}

std::string Short(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The analysed worst case: a number, "inf" or "unknown" (an overflow of the
// busy period's sum is unknown too, never a bare infinity).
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

// A margin as a number, or the word for its absence: a slack without a
// bound reads as the wcrt does, a margin that no value reaches as "none".
std::string MarginText(double v, std::string (*number)(double))
{
    return std::isnan(v) ? std::string("none") : number(v);
}

std::string SlackText(const TaskReportRow& r, const TaskMargins& m, std::string (*number)(double))
{
    if (r.analysis.outcome == RtaOutcome::Unbounded)
        return "-inf";
    if (r.analysis.outcome == RtaOutcome::Unknown)
        return "unknown";
    return number(m.slack);
}

void PrintCsv(FILE* out, const ScheduleReport& report, const SetMargins* margins)
{
    std::fprintf(out,
                 "rank,name,period,deadline,computation,priority,utilisation,jobs,completed,missed,"
                 "best_response,worst_response,wcrt,schedulable,unknown_cause%s\n",
                 margins ? ",slack,c_margin,t_margin,critical_scaling,breakdown_utilisation" : "");
    for (size_t k = 0; k < report.rows.size(); ++k) {
        const TaskReportRow& r = report.rows[k];
        std::string extra;
        if (margins) {
            const TaskMargins& m = margins->tasks[k];
            extra = "," + SlackText(r, m, Exact) + "," + MarginText(m.cMargin, Exact) + ","
                + MarginText(m.tMargin, Exact) + "," + MarginText(margins->criticalScaling, Exact) + ","
                + MarginText(margins->breakdownUtilisation, Exact);
        }
        std::fprintf(out, "%d,%s,%s,%s,%s,%d,%s,%d,%d,%d,%s,%s,%s,%s,%s%s\n", r.rank, CsvField(r.name).c_str(),
                     Exact(r.period).c_str(), Exact(r.deadline).c_str(), Exact(r.computation).c_str(), r.priority,
                     Exact(r.utilisation).c_str(), r.jobs, r.completed, r.missed,
                     r.hasResponse ? Exact(r.bestResponse).c_str() : "",
                     r.hasResponse ? Exact(r.worstResponse).c_str() : "", WcrtText(r.analysis, Exact).c_str(),
                     SchedulableText(r), UnknownCauseText(r.analysis), extra.c_str());
    }
}

// JSON has no infinity or not-a-number: those become strings.
QJsonValue JsonNumber(double v)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return v;
}

// Names are bytes: UTF-8 where they are valid UTF-8, Latin-1 otherwise, as
// the window shows them; the document is UTF-8 either way.
QJsonValue JsonText(const std::string& text)
{
    return DecodeText(text);
}

QJsonValue JsonMargin(double v)
{
    return std::isnan(v) ? QJsonValue(QStringLiteral("none")) : JsonNumber(v);
}

void PrintJson(FILE* out, const ScheduleReport& report, const SetMargins* margins)
{
    QJsonArray tasks;
    bool budgetReached = false;
    for (size_t k = 0; k < report.rows.size(); ++k) {
        const TaskReportRow& r = report.rows[k];
        QJsonObject task;
        if (margins) {
            const TaskMargins& m = margins->tasks[k];
            const std::string slack = SlackText(r, m, Exact);
            task.insert(QStringLiteral("slack"),
                        r.analysis.outcome == RtaOutcome::Bounded ? JsonNumber(m.slack)
                                                                  : QJsonValue(QString::fromLatin1(slack.c_str())));
            task.insert(QStringLiteral("c_margin"), JsonMargin(m.cMargin));
            task.insert(QStringLiteral("t_margin"), JsonMargin(m.tMargin));
        }
        task.insert(QStringLiteral("rank"), r.rank);
        task.insert(QStringLiteral("name"), JsonText(r.name));
        task.insert(QStringLiteral("period"), JsonNumber(r.period));
        task.insert(QStringLiteral("deadline"), JsonNumber(r.deadline));
        task.insert(QStringLiteral("computation"), JsonNumber(r.computation));
        task.insert(QStringLiteral("priority"), r.priority);
        task.insert(QStringLiteral("utilisation"), JsonNumber(r.utilisation));
        task.insert(QStringLiteral("jobs"), r.jobs);
        task.insert(QStringLiteral("completed"), r.completed);
        task.insert(QStringLiteral("missed"), r.missed);
        task.insert(QStringLiteral("best_response"), r.hasResponse ? JsonNumber(r.bestResponse) : QJsonValue());
        task.insert(QStringLiteral("worst_response"), r.hasResponse ? JsonNumber(r.worstResponse) : QJsonValue());
        task.insert(QStringLiteral("wcrt"),
                    r.analysis.outcome == RtaOutcome::Bounded
                        ? JsonNumber(r.analysis.wcrt)
                        : QJsonValue(QString::fromLatin1(WcrtText(r.analysis, Exact).c_str())));
        task.insert(QStringLiteral("schedulable"), QString::fromLatin1(SchedulableText(r)));
        const char* cause = UnknownCauseText(r.analysis);
        task.insert(QStringLiteral("unknown_cause"), *cause ? QJsonValue(QString::fromLatin1(cause)) : QJsonValue());
        budgetReached = budgetReached || r.analysis.unknownCause == RtaUnknownCause::Budget;
        tasks.append(task);
    }
    QJsonArray notes;
    for (const std::string& note : ReportDisagreements(report))
        notes.append(JsonText(note));
    QJsonObject root;
    root.insert(QStringLiteral("scheduled"), report.scheduled);
    root.insert(QStringLiteral("horizon"), JsonNumber(report.horizon));
    root.insert(QStringLiteral("total_utilisation"), JsonNumber(report.totalUtilisation));
    root.insert(QStringLiteral("missed_deadlines"), report.missedTotal);
    root.insert(QStringLiteral("analysis_budget_reached"), budgetReached);
    root.insert(QStringLiteral("analysis"), QString::fromStdString(AnalysisSentence(report)));
    if (margins) {
        root.insert(QStringLiteral("critical_scaling"), JsonMargin(margins->criticalScaling));
        root.insert(QStringLiteral("breakdown_utilisation"), JsonMargin(margins->breakdownUtilisation));
    }
    root.insert(QStringLiteral("tasks"), tasks);
    root.insert(QStringLiteral("notes"), notes);
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), out);
}

// Control bytes of a name (an escape sequence, a bell) would act on the
// terminal the text report is read on: they are written as \xNN.
std::string WithoutControls(const std::string& text)
{
    std::string s;
    for (unsigned char ch : text) {
        if (ch < 0x20 || ch == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", ch);
            s += esc;
        } else {
            s += static_cast<char>(ch);
        }
    }
    return s;
}

// Rows of cells in columns two blanks apart: numbers to the right, the
// names (the second column) to the left, and the last column to the left
// too when it holds words.
void PrintColumns(FILE* out, const std::vector<std::vector<std::string>>& cells, bool lastColumnWords)
{
    std::vector<size_t> width(cells.empty() ? 0 : cells[0].size(), 0);
    for (const auto& line : cells)
        for (size_t k = 0; k < line.size(); ++k)
            width[k] = std::max(width[k], line[k].size());
    for (const auto& line : cells) {
        std::string text;
        for (size_t k = 0; k < line.size(); ++k) {
            const bool last = k == line.size() - 1;
            const std::string pad(width[k] - line[k].size(), ' ');
            text += k ? "  " : "";
            if (k == 1 || (last && lastColumnWords))
                text += line[k] + (last ? "" : pad);
            else
                text += pad + line[k];
        }
        std::fprintf(out, "%s\n", text.c_str());
    }
}

void PrintTextTable(FILE* out, const ScheduleReport& report)
{
    const std::vector<std::string> head = {"rank", "name", "period", "deadline", "C",     "prio", "util",
                                           "jobs", "done", "missed", "best",     "worst", "wcrt", "sched"};
    std::vector<std::vector<std::string>> cells = {head};
    for (const TaskReportRow& r : report.rows)
        cells.push_back({std::to_string(r.rank), WithoutControls(r.name), Short(r.period), Short(r.deadline),
                         Short(r.computation), std::to_string(r.priority), Short(r.utilisation),
                         std::to_string(r.jobs), std::to_string(r.completed), std::to_string(r.missed),
                         r.hasResponse ? Short(r.bestResponse) : "-", r.hasResponse ? Short(r.worstResponse) : "-",
                         WcrtText(r.analysis, Short), SchedulableText(r)});
    PrintColumns(out, cells, true);
}

void PrintTextSummary(FILE* out, const ScheduleReport& report)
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
    std::fprintf(out, "\nTotal utilisation: %.6g\n", u);
    std::fprintf(out, "Liu-Layland bound n(2^(1/n) - 1) for n = %d: %.6g: %s\n", n, ll, verdict(u <= ll).c_str());
    std::fprintf(out, "Hyperbolic bound, product of (U_i + 1) = %.6g against 2: %s\n", hyper,
                 verdict(hyper <= 2).c_str());
    std::fprintf(out, "Response-time analysis: %s\n", AnalysisSentence(report).c_str());
    if (CountAnalysis(report).budget > 0)
        std::fprintf(out, "The analysis stopped at its work budget of %.3g steps for the whole set.\n",
                     static_cast<double>(RTA_TOTAL_WORK));
    if (report.scheduled)
        std::fprintf(out, "Missed deadlines in the chart (horizon %.6g): %d\n", report.horizon, report.missedTotal);
    else
        std::fprintf(out, "The processor was not scheduled: the chart is empty.\n");
    const std::vector<std::string> notes = ReportDisagreements(report);
    if (!notes.empty())
        std::fprintf(out, "\nWhere the chart and the analysis differ:\n");
    for (const std::string& note : notes)
        std::fprintf(out, "- %s\n", WithoutControls(note).c_str());
}

void PrintTextMargins(FILE* out, const ScheduleReport& report, const SetMargins& margins)
{
    std::fprintf(out, "\nMargins (each keeps every task schedulable, the others unchanged):\n");
    std::vector<std::vector<std::string>> cells = {{"rank", "name", "slack", "C margin", "T margin"}};
    for (size_t k = 0; k < report.rows.size(); ++k) {
        const TaskReportRow& r = report.rows[k];
        const TaskMargins& m = margins.tasks[k];
        cells.push_back({std::to_string(r.rank), WithoutControls(r.name), SlackText(r, m, Short),
                         MarginText(m.cMargin, Short), MarginText(m.tMargin, Short)});
    }
    PrintColumns(out, cells, false);
    std::fprintf(out, "Critical scaling factor of the computation times: %s (breakdown utilisation %s)\n",
                 MarginText(margins.criticalScaling, Short).c_str(),
                 MarginText(margins.breakdownUtilisation, Short).c_str());
}

} // namespace

bool MarginsOfReport(const ScheduleReport& report, SetMargins& margins)
{
    if (report.rows.size() > static_cast<size_t>(MAX_MARGIN_TASKS))
        return false;
    std::vector<MarginTask> tasks;
    for (const TaskReportRow& r : report.rows)
        tasks.push_back({r.period, r.deadline, r.computation});
    margins = ComputeMargins(tasks);
    return true;
}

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

void PrintReport(FILE* out, const ScheduleReport& report, ReportFormat format, const SetMargins* margins)
{
    switch (format) {
    case ReportFormat::Csv: PrintCsv(out, report, margins); break;
    case ReportFormat::Json: PrintJson(out, report, margins); break;
    case ReportFormat::Text:
        PrintTextTable(out, report);
        PrintTextSummary(out, report);
        if (margins)
            PrintTextMargins(out, report, *margins);
        break;
    }
}

ScheduleReport ReportOfChart(const CScheduleChart& chart, bool scheduled)
{
    return ProcessorReport(chart.m_TaskScreens, DEFAULT_PROCESSOR, chart.m_DataScale[DEFAULT_PROCESSOR].xmax,
                           scheduled);
}
