// Fuzz target: CStr::Match of any pattern and text. The properties checked
// are in FuzzChecks.h.
#include "fuzz/FuzzChecks.h"
#include "fuzz/QuietUi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietUi ui;
    if (fuzzcheck::CheckStrMatch(data, size))
        __builtin_trap();
    return 0;
}
