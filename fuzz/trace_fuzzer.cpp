// Fuzz target: any bytes as a measured trace, through the format detection,
// the reader of the format the bytes look like, and the alignment of its
// clock. A reading either refuses the bytes with a reason or gives a trace
// whose stretches all have finite times, and it never lists more problems
// than it counts.
#include "model/Trace.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TraceReading reading = ReadTraceText(text);
    if (!reading.Ok()) {
        if (reading.error.empty())
            __builtin_trap();
        return 0;
    }
    if (reading.problemCount < static_cast<int64_t>(reading.problems.size())
        || reading.problems.size() > static_cast<size_t>(MAX_LISTED_TRACE_PROBLEMS))
        __builtin_trap();
    AlignTrace(reading.trace, reading.format, TraceClock{-3, 1.0});
    for (const TraceThread& t : reading.trace.threads)
        for (const TimeInterval& s : t.stretches)
            if (std::isnan(s.start) || std::isnan(s.end))
                __builtin_trap();
    return 0;
}
