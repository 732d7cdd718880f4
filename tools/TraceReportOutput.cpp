#include "tools/TraceReportOutput.h"

#include "platform/TextCodec.h"
#include "util/LineWriter.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::string TraceExact(double v)
{
    char text[kMaxNumberText];
    return std::string(text, FormatG17(v, text));
}

std::string TraceShort(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

std::string TraceWcrt(const RtaResult& a, std::string (*number)(double))
{
    if (a.outcome == RtaOutcome::Unbounded)
        return "inf";
    if (a.outcome == RtaOutcome::Unknown)
        return "unknown";
    return number(a.wcrt);
}

std::string TraceCsvField(const std::string& text)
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

// Control bytes of a name would act on the terminal: written as \xNN.
std::string TraceVisible(const std::string& text)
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

// Columns two blanks apart: numbers to the right, words to the left (the
// columns 1 .. wordColumns, and the last one with lastColumnWords).
void PrintTraceColumns(FILE* out, const std::vector<std::vector<std::string>>& cells, size_t wordColumns,
                       bool lastColumnWords)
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
            if ((k >= 1 && k <= wordColumns) || (last && lastColumnWords))
                text += line[k] + (last ? "" : pad);
            else
                text += pad + line[k];
        }
        std::fprintf(out, "%s\n", text.c_str());
    }
}

std::string JobText(const TraceJob& j)
{
    return j.job >= 0 ? std::to_string(j.job) : std::string("-");
}

QJsonValue TraceJsonNumber(double v)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return v;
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
            {std::to_string(t.rank), TraceVisible(t.name), measured ? TraceVisible(t.thread) : "-",
             std::to_string(t.jobs), std::to_string(t.completed), t.hasResponse ? TraceShort(t.bestResponse) : "-",
             t.hasResponse ? TraceShort(t.worstResponse) : "-", t.hasResponse ? TraceShort(t.meanResponse) : "-",
             measured && t.jobs ? TraceShort(t.worstExecution) : "-", TraceShort(t.computation),
             TraceWcrt(t.analysis, TraceShort), std::to_string(t.violations)});
    }
    PrintTraceColumns(out, cells, 2, false);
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
            rows.push_back({std::to_string(j.rank), TraceVisible(r.name), JobText(j), TraceShort(j.release),
                            j.job >= 0 ? TraceShort(j.jitter) : "-", TraceShort(j.execution),
                            TraceShort(r.computation), j.completed ? TraceShort(j.response) : "-",
                            TraceWcrt(r.analysis, TraceShort), TraceViolationText(j.violations)});
        }
        PrintTraceColumns(out, rows, 1, true);
    }
    for (const std::string& note : check.notes)
        std::fprintf(out, "- %s\n", TraceVisible(note).c_str());
}

void PrintTraceCsv(FILE* out, const ScheduleReport& report, const TraceCheck& check)
{
    std::fprintf(out,
                 "rank,name,job,nominal_release,release,jitter,completion,execution,computation,response,"
                 "wcrt,violations\n");
    for (const TraceJob& j : check.jobs) {
        const TaskReportRow& r = report.rows[static_cast<size_t>(j.rank)];
        const bool matched = j.job >= 0;
        std::fprintf(out, "%d,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", j.rank, TraceCsvField(r.name).c_str(),
                     matched ? std::to_string(j.job).c_str() : "",
                     matched ? TraceExact(j.nominalRelease).c_str() : "", TraceExact(j.release).c_str(),
                     matched ? TraceExact(j.jitter).c_str() : "",
                     j.completed ? TraceExact(j.completion).c_str() : "", TraceExact(j.execution).c_str(),
                     TraceExact(r.computation).c_str(), j.completed ? TraceExact(j.response).c_str() : "",
                     TraceWcrt(r.analysis, TraceExact).c_str(), TraceViolationText(j.violations).c_str());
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
        task.insert(QStringLiteral("best_response"), t.hasResponse ? TraceJsonNumber(t.bestResponse) : QJsonValue());
        task.insert(QStringLiteral("worst_response"),
                    t.hasResponse ? TraceJsonNumber(t.worstResponse) : QJsonValue());
        task.insert(QStringLiteral("mean_response"), t.hasResponse ? TraceJsonNumber(t.meanResponse) : QJsonValue());
        task.insert(QStringLiteral("worst_execution"),
                    measured && t.jobs ? TraceJsonNumber(t.worstExecution) : QJsonValue());
        task.insert(QStringLiteral("computation"), TraceJsonNumber(t.computation));
        task.insert(QStringLiteral("wcrt"),
                    t.analysis.outcome == RtaOutcome::Bounded
                        ? TraceJsonNumber(t.analysis.wcrt)
                        : QJsonValue(QString::fromStdString(TraceWcrt(t.analysis, TraceExact))));
        task.insert(QStringLiteral("violations"), t.violations);
        tasks.append(task);
    }
    QJsonArray jobs;
    for (const TraceJob& j : check.jobs) {
        QJsonObject job;
        job.insert(QStringLiteral("rank"), j.rank);
        job.insert(QStringLiteral("name"), DecodeText(report.rows[static_cast<size_t>(j.rank)].name));
        job.insert(QStringLiteral("job"), j.job >= 0 ? QJsonValue(j.job) : QJsonValue());
        job.insert(QStringLiteral("nominal_release"), j.job >= 0 ? TraceJsonNumber(j.nominalRelease) : QJsonValue());
        job.insert(QStringLiteral("release"), TraceJsonNumber(j.release));
        job.insert(QStringLiteral("jitter"), j.job >= 0 ? TraceJsonNumber(j.jitter) : QJsonValue());
        job.insert(QStringLiteral("completion"), j.completed ? TraceJsonNumber(j.completion) : QJsonValue());
        job.insert(QStringLiteral("execution"), TraceJsonNumber(j.execution));
        job.insert(QStringLiteral("response"), j.completed ? TraceJsonNumber(j.response) : QJsonValue());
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
