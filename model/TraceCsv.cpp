// The CSV trace: "time,task,event" with an optional fourth column
// "processor", one event a line; events release, start, preempt, resume
// and complete. The header line is optional; blank lines and lines that
// start with '#' are comments.
#include "model/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

// The fields of one line; quoted fields may hold commas and "" for a quote.
bool SplitCsvLine(const std::string& line, std::vector<std::string>& fields)
{
    fields.clear();
    std::string field;
    bool quoted = false;
    bool wasQuoted = false;
    for (size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (quoted) {
            if (c == '"' && k + 1 < line.size() && line[k + 1] == '"') {
                field += '"';
                ++k;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return !quoted;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Where a task stands while its lines are read.
struct CsvTaskState {
    bool running = false;
    double runningSince = 0.0;
    int64_t runningLine = 0;
    double lastTime = -INFINITY;
};

} // namespace

void ReadCsvTrace(const std::string& text, TraceReading& reading)
{
    std::map<std::string, CsvTaskState> states;
    std::vector<std::string> fields;
    TextLines lines(text);
    std::string line;
    bool first = true;
    while (lines.Next(line)) {
        const int64_t number = lines.Number();
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        if (first && trimmed.compare(0, 15, "time,task,event") == 0) {
            first = false;
            continue;
        }
        first = false;
        if (!SplitCsvLine(trimmed, fields)) {
            reading.Problem(number, "a quoted field is not closed");
            continue;
        }
        if (fields.size() < 3 || fields.size() > 4) {
            reading.Problem(number,
                            "needs time,task,event and at most a processor, has " + std::to_string(fields.size())
                                + " fields");
            continue;
        }
        const std::string timeText = Trimmed(fields[0]);
        char* stop = nullptr;
        errno = 0;
        const double time = std::strtod(timeText.c_str(), &stop);
        if (timeText.empty() || *stop || errno == ERANGE || !std::isfinite(time)) {
            reading.Problem(number, "the time '" + timeText + "' is not a number");
            continue;
        }
        const std::string task = Trimmed(fields[1]);
        if (task.empty()) {
            reading.Problem(number, "the task name is empty");
            continue;
        }
        const std::string event = Trimmed(fields[2]);
        if (fields.size() == 4) {
            const std::string processor = Trimmed(fields[3]);
            const long value = std::strtol(processor.c_str(), &stop, 10);
            if (!processor.empty() && (*stop || value < 0)) {
                reading.Problem(number, "the processor '" + processor + "' is not a whole number");
                continue;
            }
        }
        CsvTaskState& state = states[task];
        if (time < state.lastTime) {
            reading.Problem(number, "the time of " + task + " goes back from the line before");
            continue;
        }
        TraceThread& thread = reading.trace.ThreadNamed(task);
        if (event == "release") {
            thread.releases.push_back(time);
        } else if (event == "start" || event == "resume") {
            if (state.running) {
                reading.Problem(number,
                                task + " is already running since line " + std::to_string(state.runningLine));
                continue;
            }
            state.running = true;
            state.runningSince = time;
            state.runningLine = number;
        } else if (event == "preempt" || event == "complete") {
            if (state.running)
                thread.stretches.push_back({state.runningSince, time});
            else if (event == "preempt") {
                reading.Problem(number, task + " is preempted while it does not run");
                continue;
            }
            state.running = false;
            if (event == "complete")
                thread.completions.push_back(time);
        } else {
            reading.Problem(number,
                            "the event '" + event + "' is none of release, start, preempt, resume, complete");
            continue;
        }
        state.lastTime = time;
    }
    for (const auto& [task, state] : states)
        if (state.running)
            reading.Problem(state.runningLine,
                            task + " still runs at the end of the trace: the stretch is left out");
}
