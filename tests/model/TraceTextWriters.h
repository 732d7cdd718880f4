// A trace written as a CSV trace or as trace-cmd report text, for tests
// that read the schedule back through the readers of each format.
#pragma once

#include "model/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

// One line to write: its time, its rank among lines of that time (a
// stretch ends before a release, which comes before a stretch begins) and
// its text.
using TraceLine = std::tuple<double, int, std::string>;

inline bool IsCompletionAt(const TraceThread& t, double time)
{
    return std::find(t.completions.begin(), t.completions.end(), time) != t.completions.end();
}

inline std::string G17(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

inline std::string CsvTraceText(const Trace& trace)
{
    std::vector<TraceLine> lines;
    for (const TraceThread& t : trace.threads) {
        for (double r : t.releases)
            lines.emplace_back(r, 1, G17(r) + "," + t.name + ",release");
        bool first = true;
        for (const TimeInterval& s : t.stretches) {
            lines.emplace_back(s.start, 2, G17(s.start) + "," + t.name + (first ? ",start" : ",resume"));
            const bool completes = IsCompletionAt(t, s.end);
            lines.emplace_back(s.end, 0, G17(s.end) + "," + t.name + (completes ? ",complete" : ",preempt"));
            first = completes;
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const TraceLine& a, const TraceLine& b) {
        return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
    });
    std::string text = "time,task,event\n";
    for (const TraceLine& l : lines)
        text += std::get<2>(l) + "\n";
    return text;
}

// Times in milliseconds of a clock that reads `base` seconds at the task
// file's zero; each thread a pid from 100 on, running against the idle task.
inline std::string TraceCmdText(const Trace& trace, double base)
{
    std::vector<TraceLine> lines;
    auto stamp = [base](double ms) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6f", base + ms / 1000.0);
        return std::string(text);
    };
    for (size_t k = 0; k < trace.threads.size(); ++k) {
        const TraceThread& t = trace.threads[k];
        const std::string pid = std::to_string(100 + k);
        for (double r : t.releases)
            lines.emplace_back(r, 1,
                               "          <idle>-0     [000] dNh3. " + stamp(r) + ": sched_wakeup:         comm="
                                   + t.name + " pid=" + pid + " prio=90 target_cpu=000");
        for (const TimeInterval& s : t.stretches) {
            lines.emplace_back(s.start, 2,
                               "          <idle>-0     [000] d..2. " + stamp(s.start)
                                   + ": sched_switch:         prev_comm=swapper/0 prev_pid=0 prev_prio=120 "
                                     "prev_state=R ==> next_comm="
                                   + t.name + " next_pid=" + pid + " next_prio=90");
            lines.emplace_back(s.end, 0,
                               "   " + t.name + "-" + pid + "   [000] d..2. " + stamp(s.end)
                                   + ": sched_switch:         prev_comm=" + t.name + " prev_pid=" + pid
                                   + " prev_prio=90 prev_state=" + (IsCompletionAt(t, s.end) ? "S" : "R+")
                                   + " ==> next_comm=swapper/0 next_pid=0 next_prio=120");
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const TraceLine& a, const TraceLine& b) {
        return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
    });
    std::string text = "cpus=1\nversion = 6\n";
    for (const TraceLine& l : lines)
        text += std::get<2>(l) + "\n";
    return text;
}
