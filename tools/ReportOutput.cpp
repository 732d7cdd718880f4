// Writers of the schedule report. CSV carries every number with "%.17g", as
// --events does, so it reads back exactly; JSON is written by QJsonDocument,
// whose shortest round-trip form of a double reads back exactly too.
#include "tools/ReportOutput.h"

#include "chart/ScheduleChart.h"
#include "model/ReportSummary.h"
#include "model/Schedule.h"
#include "platform/TextCodec.h"
#include "tools/ReportCells.h"
#include "tools/TraceReportOutput.h"
#include "util/LineWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The length of the busy period, read as the wcrt is.
std::string BusyPeriodText(const RtaResult& a, std::string (*number)(double))
{
    return a.outcome == RtaOutcome::Bounded ? number(a.busyPeriod) : WcrtText(a, number);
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
            extra = "," + SlackText(r, m, ExactNumber) + "," + MarginText(m.cMargin, ExactNumber) + ","
                + MarginText(m.tMargin, ExactNumber) + "," + MarginText(margins->criticalScaling, ExactNumber) + ","
                + MarginText(margins->breakdownUtilisation, ExactNumber);
        }
        std::fprintf(out, "%d,%s,%s,%s,%s,%d,%s,%d,%d,%d,%s,%s,%s,%s,%s%s\n", r.rank, CsvField(r.name).c_str(),
                     ExactNumber(r.period).c_str(), ExactNumber(r.deadline).c_str(),
                     ExactNumber(r.computation).c_str(), r.priority, ExactNumber(r.utilisation).c_str(), r.jobs,
                     r.completed, r.missed, r.hasResponse ? ExactNumber(r.bestResponse).c_str() : "",
                     r.hasResponse ? ExactNumber(r.worstResponse).c_str() : "",
                     WcrtText(r.analysis, ExactNumber).c_str(), SchedulableText(r), UnknownCauseText(r.analysis),
                     extra.c_str());
    }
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

const char* VerdictText(const BusyPeriodJob& job)
{
    return job.met ? "met" : "missed";
}

QJsonArray JsonJobs(const BusyPeriodJobList& list)
{
    QJsonArray jobs;
    for (const BusyPeriodJob& j : list.jobs) {
        QJsonObject job;
        job.insert(QStringLiteral("rank"), j.rank);
        job.insert(QStringLiteral("q"), j.q);
        job.insert(QStringLiteral("release"), JsonNumber(j.release));
        job.insert(QStringLiteral("completion"), JsonNumber(j.completion));
        job.insert(QStringLiteral("response"), JsonNumber(j.response));
        job.insert(QStringLiteral("deadline"), JsonNumber(j.deadline));
        job.insert(QStringLiteral("verdict"), QString::fromLatin1(VerdictText(j)));
        job.insert(QStringLiteral("chart_completion"),
                   !j.inChart                          ? QJsonValue()
                       : std::isnan(j.chartCompletion) ? QJsonValue(QStringLiteral("none"))
                                                       : JsonNumber(j.chartCompletion));
        jobs.append(job);
    }
    return jobs;
}

void PrintJson(FILE* out, const ScheduleReport& report, const SetMargins* margins, const BusyPeriodJobList* jobs,
               const TraceCheck* trace)
{
    QJsonArray tasks;
    bool budgetReached = false;
    for (size_t k = 0; k < report.rows.size(); ++k) {
        const TaskReportRow& r = report.rows[k];
        QJsonObject task;
        if (margins) {
            const TaskMargins& m = margins->tasks[k];
            const std::string slack = SlackText(r, m, ExactNumber);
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
                        : QJsonValue(QString::fromLatin1(WcrtText(r.analysis, ExactNumber).c_str())));
        task.insert(QStringLiteral("schedulable"), QString::fromLatin1(SchedulableText(r)));
        const bool bounded = r.analysis.outcome == RtaOutcome::Bounded;
        task.insert(QStringLiteral("busy_period"),
                    bounded ? JsonNumber(r.analysis.busyPeriod)
                            : QJsonValue(QString::fromLatin1(BusyPeriodText(r.analysis, ExactNumber).c_str())));
        task.insert(QStringLiteral("busy_period_jobs"),
                    bounded ? QJsonValue(r.analysis.busyPeriodJobs) : QJsonValue());
        task.insert(QStringLiteral("worst_job"),
                    bounded ? QJsonValue(
                        QJsonObject{{QStringLiteral("q"), r.analysis.worstJob},
                                    {QStringLiteral("release"), JsonNumber(r.analysis.worstJob * r.period)}})
                            : QJsonValue());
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
    if (jobs) {
        root.insert(QStringLiteral("busy_period_jobs"), JsonJobs(*jobs));
        root.insert(QStringLiteral("busy_period_jobs_complete"), jobs->complete);
    }
    if (trace)
        root.insert(QStringLiteral("trace"), TraceCheckJson(report, *trace));
    root.insert(QStringLiteral("notes"), notes);
    const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), out);
}

void PrintTextTable(FILE* out, const ScheduleReport& report)
{
    const std::vector<std::string> head = {"rank", "name", "period", "deadline", "C",     "prio", "util",
                                           "jobs", "done", "missed", "best",     "worst", "wcrt", "sched"};
    std::vector<std::vector<std::string>> cells = {head};
    for (const TaskReportRow& r : report.rows)
        cells.push_back({std::to_string(r.rank), WithoutControls(r.name), ShortNumber(r.period),
                         ShortNumber(r.deadline), ShortNumber(r.computation), std::to_string(r.priority),
                         ShortNumber(r.utilisation), std::to_string(r.jobs), std::to_string(r.completed),
                         std::to_string(r.missed), r.hasResponse ? ShortNumber(r.bestResponse) : "-",
                         r.hasResponse ? ShortNumber(r.worstResponse) : "-", WcrtText(r.analysis, ShortNumber),
                         SchedulableText(r)});
    PrintColumns(out, cells, 1, true);
}

void PrintTextSummary(FILE* out, const ScheduleReport& report, const TraceCheck* trace)
{
    std::fprintf(out, "\n");
    for (const std::string& line : ReportSummaryLines(report))
        std::fprintf(out, "%s\n", line.c_str());
    if (trace)
        PrintTraceSummaryLine(out, *trace);
    const std::vector<std::string> notes = ReportDisagreements(report);
    if (!notes.empty())
        std::fprintf(out, "\nWhere the chart and the analysis differ:\n");
    for (const std::string& note : notes)
        std::fprintf(out, "- %s\n", WithoutControls(note).c_str());
}

// The analysis's busy period of each task: its length, its jobs and the
// job whose response is the worst (that job's index and release).
void PrintTextBusyPeriods(FILE* out, const ScheduleReport& report)
{
    std::fprintf(out, "\nLevel-i busy periods (the analysis's jobs of each task):\n");
    std::vector<std::vector<std::string>> cells = {{"rank", "name", "length", "jobs", "worst job", "released"}};
    for (const TaskReportRow& r : report.rows) {
        const RtaResult& a = r.analysis;
        const bool bounded = a.outcome == RtaOutcome::Bounded;
        cells.push_back({std::to_string(r.rank), WithoutControls(r.name), BusyPeriodText(a, ShortNumber),
                         bounded ? std::to_string(a.busyPeriodJobs) : "-",
                         bounded ? std::to_string(a.worstJob) : "-",
                         bounded ? ShortNumber(a.worstJob * r.period) : "-"});
    }
    PrintColumns(out, cells, 1, false);
}

// Where the chart holds the job: its completion there, "none" when the
// chart gave it none; "-" (text) or an empty field (csv) where it does not.
std::string ChartCompletionText(const BusyPeriodJob& job, std::string (*number)(double), const char* absent)
{
    if (!job.inChart)
        return absent;
    return std::isnan(job.chartCompletion) ? std::string("none") : number(job.chartCompletion);
}

void PrintTextJobs(FILE* out, const ScheduleReport& report, const BusyPeriodJobList& list)
{
    std::fprintf(out,
                 "\nJobs of the busy periods (chart: the job's completion in the chart, - where the chart "
                 "does not hold the job):\n");
    std::vector<std::vector<std::string>> cells = {
        {"rank", "name", "q", "release", "completion", "response", "deadline", "chart", "verdict"}};
    for (const BusyPeriodJob& j : list.jobs)
        cells.push_back({std::to_string(j.rank), WithoutControls(report.rows[j.rank].name), std::to_string(j.q),
                         ShortNumber(j.release), ShortNumber(j.completion), ShortNumber(j.response),
                         ShortNumber(j.deadline), ChartCompletionText(j, ShortNumber, "-"), VerdictText(j)});
    PrintColumns(out, cells, 1, true);
    if (!list.complete)
        std::fprintf(out, "The listing stops at %zu jobs.\n", MAX_LISTED_JOBS);
}

void PrintCsvJobs(FILE* out, const ScheduleReport& report, const BusyPeriodJobList& list)
{
    std::fprintf(out, "rank,name,q,release,completion,response,deadline,verdict,chart_completion\n");
    for (const BusyPeriodJob& j : list.jobs)
        std::fprintf(out, "%d,%s,%d,%s,%s,%s,%s,%s,%s\n", j.rank, CsvField(report.rows[j.rank].name).c_str(), j.q,
                     ExactNumber(j.release).c_str(), ExactNumber(j.completion).c_str(),
                     ExactNumber(j.response).c_str(), ExactNumber(j.deadline).c_str(), VerdictText(j),
                     ChartCompletionText(j, ExactNumber, "").c_str());
}

void PrintTextMargins(FILE* out, const ScheduleReport& report, const SetMargins& margins)
{
    std::fprintf(out, "\nMargins (each keeps every task schedulable, the others unchanged):\n");
    std::vector<std::vector<std::string>> cells = {{"rank", "name", "slack", "C margin", "T margin"}};
    for (size_t k = 0; k < report.rows.size(); ++k) {
        const TaskReportRow& r = report.rows[k];
        const TaskMargins& m = margins.tasks[k];
        cells.push_back({std::to_string(r.rank), WithoutControls(r.name), SlackText(r, m, ShortNumber),
                         MarginText(m.cMargin, ShortNumber), MarginText(m.tMargin, ShortNumber)});
    }
    PrintColumns(out, cells, 1, false);
    std::fprintf(out, "Critical scaling factor of the computation times: %s (breakdown utilisation %s)\n",
                 MarginText(margins.criticalScaling, ShortNumber).c_str(),
                 MarginText(margins.breakdownUtilisation, ShortNumber).c_str());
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

void PrintReport(FILE* out, const ScheduleReport& report, ReportFormat format, const SetMargins* margins,
                 const BusyPeriodJobList* jobs, const TraceCheck* trace)
{
    switch (format) {
    case ReportFormat::Csv:
        if (trace)
            PrintTraceCsv(out, report, *trace);
        else if (jobs)
            PrintCsvJobs(out, report, *jobs);
        else
            PrintCsv(out, report, margins);
        break;
    case ReportFormat::Json: PrintJson(out, report, margins, jobs, trace); break;
    case ReportFormat::Text:
        PrintTextTable(out, report);
        PrintTextSummary(out, report, trace);
        PrintTextBusyPeriods(out, report);
        if (margins)
            PrintTextMargins(out, report, *margins);
        if (jobs)
            PrintTextJobs(out, report, *jobs);
        if (trace)
            PrintTraceText(out, report, *trace);
        break;
    }
}

std::vector<const CTaskChannel*> ChannelsOfChart(const CScheduleChart& chart)
{
    const std::vector<CTaskChannel*> channels = ProcessorChannels(chart.m_TaskScreens, DEFAULT_PROCESSOR);
    return std::vector<const CTaskChannel*>(channels.begin(), channels.end());
}

ScheduleReport ReportOfChart(const CScheduleChart& chart, bool scheduled)
{
    return ProcessorReport(chart.m_TaskScreens, DEFAULT_PROCESSOR, chart.m_DataScale[DEFAULT_PROCESSOR].xmax,
                           scheduled);
}
