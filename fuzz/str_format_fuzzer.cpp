// Fuzz target: CStr::Format with fixed formats and fuzzed arguments (never a
// fuzzed format), and SetNumber of fuzzed doubles. The properties checked are
// in FuzzChecks.h.
#include "fuzz/FuzzChecks.h"
#include "fuzz/QuietUi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietUi ui;
    if (fuzzcheck::CheckStrFormat(data, size))
        __builtin_trap();
    return 0;
}
