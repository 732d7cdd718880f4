// Fuzz target: any bytes as a TOML task file, through the reader, the
// model's analysis and its engine. The properties checked are in TomlChecks.h.
#include "fuzz/QuietUi.h"
#include "fuzz/TomlChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietUi ui;
    if (fuzzcheck::CheckTomlTaskFile(data, size))
        __builtin_trap();
    return 0;
}
