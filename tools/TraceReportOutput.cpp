#include "tools/TraceReportOutput.h"

#include "platform/TextCodec.h"
#include "tools/ReportCells.h"
#include "util/LineWriter.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::string JobText(const TraceJob& j)
{
    return j.job >= 0 ? std::to_string(j.job) : std::string("-");
}

} // namespace

void PrintTraceSummaryLine(FILE* out, const TraceCheck& check)
{
    std::fprintf(out, "Jobs of the trace that break the model: %d of %zu\n", check.violations, check.jobs.size());
}

void PrintTraceText(FILE* out, const ScheduleReport& report, const TraceCheck& check)
{
    std::fprintf(out, "\nMeasured trace (response from the measured release):\n");
    std::vector<std::vector<std::string>> cells = {{"rank", "name", "thread", "jobs", "done", "best", "worst",
                                                    "mean", "worst exec", "C", "wcrt", "violations"}};
    for (const TraceTaskCheck& t : check.tasks) {
        const bool measured = !t.thread.empty();
        cells.push_back(
            {std::to_string(t.rank), WithoutControls(t.name), measured ? WithoutControls(t.thread) : "-",
             std::to_string(t.jobs), std::to_string(t.completed), t.hasResponse ? ShortNumber(t.bestResponse) : "-",
             t.hasResponse ? ShortNumber(t.worstResponse) : "-", t.hasResponse ? ShortNumber(t.meanResponse) : "-",
             measured && t.jobs ? ShortNumber(t.worstExecution) : "-", ShortNumber(t.computation),
             WcrtText(t.analysis, ShortNumber), std::to_string(t.violations)});
    }
    PrintColumns(out, cells, 2, false);
    if (check.violations == 0) {
        std::fprintf(out, "No job of the trace breaks the model.\n");
    } else {
        std::fprintf(out, "\nJobs that break the model (job: the chart's job of the release, - where none):\n");
        std::vector<std::vector<std::string>> rows = {
            {"rank", "name", "job", "release", "jitter", "execution", "C", "response", "wcrt", "broken"}};
        for (const TraceJob& j : check.jobs) {
            if (!j.violations)
                continue;
            const TaskReportRow& r = report.rows[static_cast<size_t>(j.rank)];
            rows.push_back({std::to_string(j.rank), WithoutControls(r.name), JobText(j), ShortNumber(j.release),
                            j.job >= 0 ? ShortNumber(j.jitter) : "-", ShortNumber(j.execution),
                            ShortNumber(r.computation), j.completed ? ShortNumber(j.response) : "-",
                            WcrtText(r.analysis, ShortNumber), TraceViolationText(j.violations)});
        }
        PrintColumns(out, rows, 1, true);
    }
    for (const std::string& note : check.notes)
        std::fprintf(out, "- %s\n", WithoutControls(note).c_str());
}

void PrintTraceCsv(FILE* out, const ScheduleReport& report, const TraceCheck& check)
{
    std::fprintf(out,
                 "rank,name,job,nominal_release,release,jitter,completion,execution,computation,response,"
                 "wcrt,violations\n");
    for (const TraceJob& j : check.jobs) {
        const TaskReportRow& r = report.rows[static_cast<size_t>(j.rank)];
        const bool matched = j.job >= 0;
        std::fprintf(out, "%d,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", j.rank, CsvField(r.name).c_str(),
                     matched ? std::to_string(j.job).c_str() : "",
                     matched ? ExactNumber(j.nominalRelease).c_str() : "", ExactNumber(j.release).c_str(),
                     matched ? ExactNumber(j.jitter).c_str() : "",
                     j.completed ? ExactNumber(j.completion).c_str() : "", ExactNumber(j.execution).c_str(),
                     ExactNumber(r.computation).c_str(), j.completed ? ExactNumber(j.response).c_str() : "",
                     WcrtText(r.analysis, ExactNumber).c_str(), TraceViolationText(j.violations).c_str());
    }
}

QJsonObject TraceCheckJson(const ScheduleReport& report, const TraceCheck& check)
{
    QJsonArray tasks;
    for (const TraceTaskCheck& t : check.tasks) {
        const bool measured = !t.thread.empty();
        QJsonObject task;
        task.insert(QStringLiteral("rank"), t.rank);
        task.insert(QStringLiteral("name"), DecodeText(t.name));
        task.insert(QStringLiteral("thread"), measured ? QJsonValue(DecodeText(t.thread)) : QJsonValue());
        task.insert(QStringLiteral("jobs"), t.jobs);
        task.insert(QStringLiteral("completed"), t.completed);
        task.insert(QStringLiteral("outside_chart"), t.unmatched);
        task.insert(QStringLiteral("best_response"), t.hasResponse ? JsonNumber(t.bestResponse) : QJsonValue());
        task.insert(QStringLiteral("worst_response"), t.hasResponse ? JsonNumber(t.worstResponse) : QJsonValue());
        task.insert(QStringLiteral("mean_response"), t.hasResponse ? JsonNumber(t.meanResponse) : QJsonValue());
        task.insert(QStringLiteral("worst_execution"),
                    measured && t.jobs ? JsonNumber(t.worstExecution) : QJsonValue());
        task.insert(QStringLiteral("computation"), JsonNumber(t.computation));
        task.insert(QStringLiteral("wcrt"),
                    t.analysis.outcome == RtaOutcome::Bounded
                        ? JsonNumber(t.analysis.wcrt)
                        : QJsonValue(QString::fromStdString(WcrtText(t.analysis, ExactNumber))));
        task.insert(QStringLiteral("violations"), t.violations);
        tasks.append(task);
    }
    QJsonArray jobs;
    for (const TraceJob& j : check.jobs) {
        QJsonObject job;
        job.insert(QStringLiteral("rank"), j.rank);
        job.insert(QStringLiteral("name"), DecodeText(report.rows[static_cast<size_t>(j.rank)].name));
        job.insert(QStringLiteral("job"), j.job >= 0 ? QJsonValue(j.job) : QJsonValue());
        job.insert(QStringLiteral("nominal_release"), j.job >= 0 ? JsonNumber(j.nominalRelease) : QJsonValue());
        job.insert(QStringLiteral("release"), JsonNumber(j.release));
        job.insert(QStringLiteral("jitter"), j.job >= 0 ? JsonNumber(j.jitter) : QJsonValue());
        job.insert(QStringLiteral("completion"), j.completed ? JsonNumber(j.completion) : QJsonValue());
        job.insert(QStringLiteral("execution"), JsonNumber(j.execution));
        job.insert(QStringLiteral("response"), j.completed ? JsonNumber(j.response) : QJsonValue());
        QJsonArray kinds;
        for (const QString& kind :
             QString::fromStdString(TraceViolationText(j.violations)).split(';', Qt::SkipEmptyParts))
            kinds.append(kind);
        job.insert(QStringLiteral("violations"), kinds);
        jobs.append(job);
    }
    QJsonArray notes;
    for (const std::string& note : check.notes)
        notes.append(DecodeText(note));
    QJsonObject trace;
    trace.insert(QStringLiteral("violations"), check.violations);
    trace.insert(QStringLiteral("tasks"), tasks);
    trace.insert(QStringLiteral("jobs"), jobs);
    trace.insert(QStringLiteral("notes"), notes);
    return trace;
}
