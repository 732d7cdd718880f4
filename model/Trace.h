// A measured trace: for each thread, by name, the stretches in which it ran,
// its releases and its completions, as read from a CSV trace, a Chrome
// trace event JSON or the text of trace-cmd report. Qt-free.
#pragma once

#include "model/TaskEvent.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Any other instant a trace carries for a thread (a deadline, a miss): kept
// for the trace's writer, never used by the check.
struct TraceMark {
    double time = 0.0;
    std::string name;
};

struct TraceThread {
    std::string name;
    std::vector<TimeInterval> stretches; // [start, end), in the order read
    std::vector<double> releases;
    std::vector<double> completions;
    std::vector<TraceMark> marks;
};

struct Trace {
    std::vector<TraceThread> threads; // in the order first seen
    // The thread of that name, made at the end when there is none yet.
    TraceThread& ThreadNamed(const std::string& name);
    // Null when there is none.
    const TraceThread* FindThread(const std::string& name) const;
    // Puts each thread's stretches, releases and completions in time order.
    void SortTimes();

private:
    // Where each name stands in threads, for readers of millions of lines.
    std::unordered_map<std::string, size_t> m_index;
};

enum class TraceFormat { Unknown, Csv, Chrome, TraceCmd };

// "csv", "chrome" or "trace-cmd" ("unknown").
const char* TraceFormatName(TraceFormat format);

// Problems reported with their line; after the first few only counted.
constexpr int MAX_LISTED_TRACE_PROBLEMS = 20;

// A trace file of more bytes is refused before it is read.
constexpr int64_t MAX_TRACE_FILE_BYTES = int64_t(256) << 20;

struct TraceProblem {
    int64_t line = 0; // 1-based
    std::string text;
};

// What one reading gave: the trace, and every line it could not take.
struct TraceReading {
    Trace trace;
    TraceFormat format = TraceFormat::Unknown;
    // Not empty when nothing was read: the file cannot be opened, is too
    // large, or is in none of the formats (the text names the line).
    std::string error;
    std::vector<TraceProblem> problems; // the first MAX_LISTED_TRACE_PROBLEMS
    int64_t problemCount = 0;           // all of them
    // Lines of events the check has no use for (trace-cmd's other events).
    int64_t ignoredEvents = 0;

    void Problem(int64_t line, const std::string& text);
    bool Ok() const { return error.empty(); }
};

// "line 12: ...", one a line, then "... and N more malformed lines".
std::vector<std::string> TraceProblemLines(const TraceReading& reading);

// The format of a trace's text, told by its content; Unknown with the line
// that decided it in *line.
TraceFormat DetectTraceFormat(const std::string& text, int64_t* line = nullptr);

// Reads a trace already in memory, in the format its content shows. Times
// stay in the format's own unit (see TraceNativeSeconds).
TraceReading ReadTraceText(const std::string& text);

// Reads the file at path, refusing one of more than maxBytes.
TraceReading LoadTraceFile(const std::string& path, int64_t maxBytes = MAX_TRACE_FILE_BYTES);

// The readers of each format (TraceCsv.cpp, TraceChrome.cpp, TraceCmd.cpp).
// The lines of a text one by one, without their line breaks, numbered from 1.
class TextLines {
public:
    explicit TextLines(const std::string& text) : m_text(text) {}
    bool Next(std::string& line)
    {
        if (m_at >= m_text.size())
            return false;
        size_t end = m_text.find('\n', m_at);
        if (end == std::string::npos)
            end = m_text.size();
        line.assign(m_text, m_at, end - m_at);
        m_at = end + 1;
        ++m_number;
        return true;
    }
    int64_t Number() const { return m_number; }

private:
    const std::string& m_text;
    size_t m_at = 0;
    int64_t m_number = 0;
};

void ReadCsvTrace(const std::string& text, TraceReading& reading);
void ReadChromeTrace(const std::string& text, TraceReading& reading);
void ReadTraceCmdReport(const std::string& text, TraceReading& reading);

// The power of ten of a second that is the format's time unit as read:
// Chrome's ts is in microseconds (-6), trace-cmd's timestamps in seconds
// (0). False for the CSV, whose times are already in the task file's unit.
bool TraceNativeExponent(TraceFormat format, int& exponent);

// How the trace's clock maps to the task file's: the unit of the task
// file's times, and the trace time (in that unit) that stands at the task
// file's zero.
struct TraceClock {
    int unitExponent = -6; // the task file's unit as a power of ten of a second: us by default
    double offset = 0.0;   // subtracted after the unit is converted
};

// "s", "ms", "us" or "ns" as 0, -3, -6 or -9; false for anything else.
bool ParseTraceUnit(const std::string& text, int& exponent);

// Every time of the trace in the task file's unit: converted from the
// format's unit, then the offset subtracted.
void AlignTrace(Trace& trace, TraceFormat format, const TraceClock& clock);
