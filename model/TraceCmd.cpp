// The text of trace-cmd report for sched_switch and sched_wakeup events:
//
//   <comm>-<pid> [<cpu>] [<flags>] <seconds>: sched_switch: prev_comm=A prev_pid=1 prev_prio=120
//       prev_state=S ==> next_comm=B next_pid=2 next_prio=120
//   <comm>-<pid> [<cpu>] [<flags>] <seconds>: sched_wakeup: comm=B pid=2 prio=120 target_cpu=000
//
// or the short forms "A:1 [120] S ==> B:2 [120]" and "B:2 [120] success=1 CPU:000".
// A thread runs from the switch that names it next to the switch that names
// it prev; leaving in a state other than R (runnable, preempted) ends its
// job, and a wake-up releases one. Lines before the first event are the
// report's header; other events are counted and left aside.
#include "model/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

std::string TrimmedCmd(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool WholeNumber(const std::string& text, long long& value)
{
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && !*end && errno != ERANGE;
}

// The parts of an event line.
struct CmdEventLine {
    double time = 0.0;
    std::string event;  // "sched_switch"
    std::string fields; // what follows the event's name
};

// False when the line is not an event line at all; *malformed when it looks
// like one but its timestamp cannot be read.
bool SplitEventLine(const std::string& line, CmdEventLine& out, std::string* malformed)
{
    const size_t open = line.find(" [");
    if (open == std::string::npos)
        return false;
    const size_t close = line.find(']', open);
    long long cpu = 0;
    if (close == std::string::npos || !WholeNumber(TrimmedCmd(line.substr(open + 2, close - open - 2)), cpu))
        return false;
    // After the processor: optional latency flags, then "<seconds>:".
    size_t at = close + 1;
    for (;;) {
        const size_t start = line.find_first_not_of(' ', at);
        if (start == std::string::npos)
            return false;
        size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        const std::string token = line.substr(start, end - start);
        at = end;
        if (token.size() > 1 && token.back() == ':') {
            const std::string number = token.substr(0, token.size() - 1);
            char* stop = nullptr;
            out.time = std::strtod(number.c_str(), &stop);
            if (*stop || !std::isfinite(out.time)) {
                *malformed = "the timestamp '" + number + "' is not a number";
                return true;
            }
            break;
        }
    }
    const size_t nameStart = line.find_first_not_of(' ', at);
    const size_t nameEnd = nameStart == std::string::npos ? nameStart : line.find(':', nameStart);
    if (nameEnd == std::string::npos) {
        *malformed = "no event name after the timestamp";
        return true;
    }
    out.event = line.substr(nameStart, nameEnd - nameStart);
    out.fields = TrimmedCmd(line.substr(nameEnd + 1));
    return true;
}

// "key=value" of a field list. A value that may hold blanks (a comm) runs
// to the blank before nextKey; any other to the next blank.
bool FieldValue(const std::string& fields, const std::string& key, const std::string& nextKey, std::string& value)
{
    size_t start = std::string::npos;
    for (size_t p = fields.find(key + "="); p != std::string::npos; p = fields.find(key + "=", p + 1)) {
        if (p == 0 || fields[p - 1] == ' ') {
            start = p + key.size() + 1;
            break;
        }
    }
    if (start == std::string::npos)
        return false;
    const size_t end = nextKey.empty() ? fields.find(' ', start) : fields.find(" " + nextKey, start);
    if (!nextKey.empty() && end == std::string::npos)
        return false;
    value = fields.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !value.empty();
}

// "comm:pid [prio]..." of the short forms: the comm and the pid.
bool ShortThread(const std::string& part, std::string& comm, long long& pid, std::string* rest)
{
    const size_t bracket = part.find(" [");
    const size_t colon = bracket == std::string::npos ? bracket : part.rfind(':', bracket);
    if (colon == std::string::npos || !WholeNumber(part.substr(colon + 1, bracket - colon - 1), pid))
        return false;
    comm = part.substr(0, colon);
    const size_t closed = part.find(']', bracket);
    if (rest)
        *rest = closed == std::string::npos ? std::string() : TrimmedCmd(part.substr(closed + 1));
    return closed != std::string::npos;
}

struct CmdSwitch {
    std::string prevComm;
    long long prevPid = 0;
    std::string prevState;
    std::string nextComm;
    long long nextPid = 0;
};

bool ParseSwitch(const std::string& fields, CmdSwitch& s)
{
    std::string prevPid;
    std::string nextPid;
    if (FieldValue(fields, "prev_comm", "prev_pid=", s.prevComm)) {
        return FieldValue(fields, "prev_pid", "", prevPid) && WholeNumber(prevPid, s.prevPid)
            && FieldValue(fields, "prev_state", "", s.prevState)
            && FieldValue(fields, "next_comm", "next_pid=", s.nextComm)
            && FieldValue(fields, "next_pid", "", nextPid) && WholeNumber(nextPid, s.nextPid);
    }
    const size_t arrow = fields.find(" ==> ");
    if (arrow == std::string::npos)
        return false;
    std::string rest;
    return ShortThread(fields.substr(0, arrow), s.prevComm, s.prevPid, &s.prevState) && !s.prevState.empty()
        && ShortThread(fields.substr(arrow + 5), s.nextComm, s.nextPid, nullptr);
}

bool ParseWakeup(const std::string& fields, std::string& comm, long long& pid)
{
    std::string pidText;
    if (FieldValue(fields, "comm", "pid=", comm))
        return FieldValue(fields, "pid", "", pidText) && WholeNumber(pidText, pid);
    return ShortThread(fields, comm, pid, nullptr);
}

struct CmdThreadState {
    bool running = false;
    double since = 0.0;
    int64_t line = 0;
    std::string comm;
};

} // namespace

void ReadTraceCmdReport(const std::string& text, TraceReading& reading)
{
    std::map<long long, CmdThreadState> threads;
    bool seenEvent = false;
    TextLines lines(text);
    std::string line;
    while (lines.Next(line)) {
        const int64_t number = lines.Number();
        if (TrimmedCmd(line).empty())
            continue;
        CmdEventLine event;
        std::string malformed;
        if (!SplitEventLine(line, event, &malformed)) {
            // The header (cpus=, version = ...) stands before the first event.
            if (seenEvent)
                reading.Problem(number, "not an event line");
            continue;
        }
        seenEvent = true;
        if (!malformed.empty()) {
            reading.Problem(number, malformed);
            continue;
        }
        if (event.event == "sched_switch") {
            CmdSwitch s;
            if (!ParseSwitch(event.fields, s)) {
                reading.Problem(number,
                                "a sched_switch without prev_comm, prev_pid, prev_state, next_comm, next_pid");
                continue;
            }
            if (s.prevPid != 0) {
                CmdThreadState& prev = threads[s.prevPid];
                TraceThread& thread = reading.trace.ThreadNamed(s.prevComm);
                if (prev.running) {
                    thread.stretches.push_back({prev.since, event.time});
                    if (s.prevState[0] != 'R')
                        thread.completions.push_back(event.time);
                } else {
                    reading.Problem(number,
                                    s.prevComm + " (pid " + std::to_string(s.prevPid)
                                        + ") leaves a processor it was not seen to take: the stretch "
                                          "before is left out");
                }
                prev.running = false;
            }
            if (s.nextPid != 0) {
                CmdThreadState& next = threads[s.nextPid];
                reading.trace.ThreadNamed(s.nextComm);
                if (next.running)
                    reading.Problem(number,
                                    s.nextComm + " (pid " + std::to_string(s.nextPid)
                                        + ") takes a processor while it runs since line "
                                        + std::to_string(next.line));
                next.running = true;
                next.since = event.time;
                next.line = number;
                next.comm = s.nextComm;
            }
        } else if (event.event == "sched_wakeup" || event.event == "sched_wakeup_new") {
            std::string comm;
            long long pid = 0;
            if (!ParseWakeup(event.fields, comm, pid)) {
                reading.Problem(number, "a " + event.event + " without comm and pid");
                continue;
            }
            if (pid != 0)
                reading.trace.ThreadNamed(comm).releases.push_back(event.time);
        } else {
            ++reading.ignoredEvents;
        }
    }
    for (const auto& [pid, state] : threads)
        if (state.running)
            reading.Problem(state.line,
                            state.comm + " (pid " + std::to_string(pid)
                                + ") still runs at the end of the trace: the stretch is left out");
}
