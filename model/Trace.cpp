/*
 * Turns the text of a measured trace into per-thread times and moves those times onto the task
 * file's clock. LoadTraceFile gathers the bytes under a size limit and passes them to
 * ReadTraceText, which picks a format from the first non-blank line, lets that format's reader
 * fill one TraceReading, and then sorts the times. Failures of the whole reading go into its error
 * text, while single bad lines are counted through Problem and listed by TraceProblemLines.
 * AlignTrace is a separate step for the caller, and running it twice would convert and shift the
 * times twice.
 */
#include "model/Trace.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

// The returned reference lasts only until the next new name, as adding a thread may move the
// vector.
TraceThread& Trace::ThreadNamed(const std::string& name)
{
    const auto found = m_index.find(name);
    // threads is public and may have been reordered or shortened since the index was written, so
    // an entry counts only if it still leads to the right name. Otherwise the scan below finds the
    // thread and corrects the entry.
    if (found != m_index.end() && found->second < threads.size() && threads[found->second].name == name)
        return threads[found->second];
    for (size_t k = 0; k < threads.size(); ++k) {
        if (threads[k].name == name) {
            m_index[name] = k;
            return threads[k];
        }
    }
    m_index[name] = threads.size();
    threads.push_back(TraceThread());
    threads.back().name = name;
    return threads.back();
}

// Scans without consulting m_index, so it costs time in proportion to the threads. The pointer is
// valid until threads changes.
const TraceThread* Trace::FindThread(const std::string& name) const
{
    for (const TraceThread& t : threads)
        if (t.name == name)
            return &t;
    return nullptr;
}

// The sorts are stable: stretches with equal starts and marks with equal times keep the order in
// which they were read.
void Trace::SortTimes()
{
    for (TraceThread& t : threads) {
        std::stable_sort(t.stretches.begin(), t.stretches.end(),
                         [](const TimeInterval& a, const TimeInterval& b) { return a.start < b.start; });
        std::stable_sort(t.releases.begin(), t.releases.end());
        std::stable_sort(t.completions.begin(), t.completions.end());
        std::stable_sort(t.marks.begin(), t.marks.end(),
                         [](const TraceMark& a, const TraceMark& b) { return a.time < b.time; });
    }
}

const char* TraceFormatName(TraceFormat format)
{
    switch (format) {
    case TraceFormat::Csv: return "csv";
    case TraceFormat::Chrome: return "chrome";
    case TraceFormat::TraceCmd: return "trace-cmd";
    case TraceFormat::Unknown: break;
    }
    return "unknown";
}

void TraceReading::Problem(int64_t line, const std::string& text)
{
    // Counted even when not stored, so that TraceProblemLines can tell how many were left out:
    // with 25 problems it lists 20 and adds "... and 5 more malformed lines".
    ++problemCount;
    if (problems.size() < static_cast<size_t>(MAX_LISTED_TRACE_PROBLEMS))
        problems.push_back({line, text});
}

std::vector<std::string> TraceProblemLines(const TraceReading& reading)
{
    std::vector<std::string> lines;
    for (const TraceProblem& p : reading.problems)
        lines.push_back("line " + std::to_string(p.line) + ": " + p.text);
    const int64_t more = reading.problemCount - static_cast<int64_t>(reading.problems.size());
    if (more > 0)
        lines.push_back("... and " + std::to_string(more) + " more malformed line" + (more == 1 ? "" : "s"));
    return lines;
}

namespace {

bool IsBlank(const std::string& line)
{
    // The carriage return counts as blank because files are read in binary, where a CRLF line
    // keeps it.
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

// A trace-cmd event line: "comm-pid [cpu] ... timestamp: event:".
bool LooksLikeTraceCmdEvent(const std::string& line)
{
    const size_t open = line.find(" [");
    const size_t close = open == std::string::npos ? open : line.find(']', open);
    // Asks for a digit inside the brackets and a ": " after them. In "a-12 [001] 5.5: x: y" the
    // bracket closes at 9, the first digit after the opening is at 6 and ": " is at 14. Without a
    // digit the search gives npos, which is never below close.
    return close != std::string::npos && line.find(": ", close) != std::string::npos
        && line.find_first_of("0123456789", open) < close;
}

} // namespace

// The first non-blank line alone decides. For text with only blank lines *lineOut is their count,
// and 0 is left for empty text, which ReadTraceText reports differently.
TraceFormat DetectTraceFormat(const std::string& text, int64_t* lineOut)
{
    std::istringstream in(text);
    std::string line;
    int64_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (IsBlank(line))
            continue;
        if (lineOut)
            *lineOut = number;
        const size_t first = line.find_first_not_of(" \t\r");
        const char c = line[first];
        // A byte order mark before JSON is taken as the JSON it announces.
        if (c == '{' || c == '[' || line.compare(first, 4, "\xEF\xBB\xBF{") == 0)
            return TraceFormat::Chrome;
        if (line.compare(first, 5, "cpus=") == 0 || line.compare(first, 9, "version =") == 0
            || LooksLikeTraceCmdEvent(line))
            return TraceFormat::TraceCmd;
        if (line.compare(first, 15, "time,task,event") == 0)
            return TraceFormat::Csv;
        // A CSV without its header: a number, then a name and an event.
        const size_t comma = line.find(',');
        char* end = nullptr;
        // Left empty when the line has no comma, which the test below then rejects.
        const std::string head = line.substr(first, comma == std::string::npos ? 0 : comma - first);
        std::strtod(head.c_str(), &end);
        // strtod must use up the whole field, and a second comma must follow:
        // "12.5,Sensor,release" passes. The empty test is needed because strtod stops at the end
        // of an empty string too, which would look like a number.
        if (!head.empty() && end && !*end && line.find(',', comma + 1) != std::string::npos)
            return TraceFormat::Csv;
        return TraceFormat::Unknown;
    }
    if (lineOut)
        *lineOut = number;
    return TraceFormat::Unknown;
}

TraceReading ReadTraceText(const std::string& text)
{
    TraceReading reading;
    int64_t line = 0;
    reading.format = DetectTraceFormat(text, &line);
    switch (reading.format) {
    case TraceFormat::Csv: ReadCsvTrace(text, reading); break;
    case TraceFormat::Chrome: ReadChromeTrace(text, reading); break;
    case TraceFormat::TraceCmd: ReadTraceCmdReport(text, reading); break;
    case TraceFormat::Unknown:
        reading.error = line == 0 ? std::string("the trace is empty")
                                  : "line " + std::to_string(line)
                + ": neither a CSV trace (time,task,event), a Chrome trace JSON nor trace-cmd report text";
        return reading;
    }
    // The readers may add times in any order, so the sort comes once, after the whole text is
    // read.
    reading.trace.SortTimes();
    return reading;
}

TraceReading LoadTraceFile(const std::string& path, int64_t maxBytes)
{
    std::ifstream file(path, std::ios::binary);
    TraceReading reading;
    if (!file) {
        reading.error = "cannot open the trace " + path;
        return reading;
    }
    // Read in pieces, counting, so that a file whose size the system does
    // not tell in advance is refused as soon as it passes the limit.
    std::string text;
    char buffer[1 << 16];
    // The last read usually comes up short and sets the fail bit, but its bytes are still appended
    // before the condition is tested again. That is why only bad() is taken as an error
    // afterwards.
    while (file) {
        file.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<size_t>(file.gcount()));
        // A file of exactly maxBytes is accepted, and at most one buffer beyond the limit is ever
        // held.
        if (static_cast<int64_t>(text.size()) > maxBytes) {
            reading.error = "the trace " + path + " holds more than " + std::to_string(maxBytes) + " bytes";
            return reading;
        }
    }
    if (file.bad()) {
        reading.error = "cannot read the trace " + path;
        return reading;
    }
    reading = ReadTraceText(text);
    if (!reading.Ok())
        reading.error = path + ": " + reading.error;
    return reading;
}

// On false the exponent is left as it was, so callers must look at the result first.
bool TraceNativeExponent(TraceFormat format, int& exponent)
{
    switch (format) {
    case TraceFormat::Chrome: exponent = -6; return true;
    case TraceFormat::TraceCmd: exponent = 0; return true;
    case TraceFormat::Csv:
    case TraceFormat::Unknown: break;
    }
    return false;
}

bool ParseTraceUnit(const std::string& text, int& exponent)
{
    const char* const names[] = {"s", "ms", "us", "ns"};
    for (int k = 0; k < 4; ++k) {
        if (text == names[k]) {
            // The names stand in steps of a thousand: "us" is at k = 2 and gives -6.
            exponent = -3 * k;
            return true;
        }
    }
    return false;
}

void AlignTrace(Trace& trace, TraceFormat format, const TraceClock& clock)
{
    int native = 0;
    // Chrome times for a task file in ms give -6 - (-3) = -3, so 2500 becomes 2.5. A CSV gets
    // shift 0 whatever the clock's unit, but its offset is still subtracted.
    const int shift = TraceNativeExponent(format, native) ? native - clock.unitExponent : 0;
    // A whole power of ten, multiplied or divided by: each time is the
    // correctly rounded value, and where the units agree it stays as read.
    double power = 1.0;
    for (int k = 0; k < (shift < 0 ? -shift : shift); ++k)
        power *= 10.0;
    // Dividing for negative shifts avoids a factor like 0.001, which no double holds exactly. The
    // offset is already in the task file's unit, so it comes last. Sorted times stay sorted, as
    // all get the same change.
    auto align = [&](double& t) { t = (shift >= 0 ? t * power : t / power) - clock.offset; };
    for (TraceThread& t : trace.threads) {
        for (TimeInterval& s : t.stretches) {
            align(s.start);
            align(s.end);
        }
        for (double& r : t.releases)
            align(r);
        for (double& c : t.completions)
            align(c);
        for (TraceMark& m : t.marks)
            align(m.time);
    }
}
