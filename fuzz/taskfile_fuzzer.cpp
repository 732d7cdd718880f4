// Fuzz target: any bytes as a task file, through reading, the priority sort,
// the schedule driver and a full paint on the recording device context. The
// properties checked are in FuzzChecks.h.
#include "fuzz/FuzzChecks.h"
#include "fuzz/QuietUi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietUi ui;
    if (fuzzcheck::CheckTaskFile(data, size))
        __builtin_trap();
    return 0;
}
