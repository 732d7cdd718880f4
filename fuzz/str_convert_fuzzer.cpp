// Fuzz target: CStr::Convert of any text with every type letter. The
// properties checked are in FuzzChecks.h.
#include "fuzz/FuzzChecks.h"
#include "fuzz/QuietUi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietUi ui;
    if (fuzzcheck::CheckStrConvert(data, size))
        __builtin_trap();
    return 0;
}
