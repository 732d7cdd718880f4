// Fuzz target: CStr::Convert of any text with every type letter (and one
// letter outside the table). Checks that a conversion writes no more bytes
// than its type holds and that what it writes lies in the type's range.
#include "fuzz/QuietUi.h"
#include "util/Str.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct TypeLetter {
    char letter;
    size_t bytes;
};

const TypeLetter kTypes[] = {{'b', 1}, {'c', 1}, {'C', 1}, {'s', 2}, {'S', 2}, {'i', 4},
                             {'I', 4}, {'l', 4}, {'L', 4}, {'f', 4}, {'d', 8}, {'x', 0}};

constexpr unsigned char kCanary = 0xA5;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietUi ui;
    // The text ends at the first NUL, as a C string does.
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const CStr s(text.c_str());
    for (const TypeLetter& type : kTypes) {
        alignas(8) unsigned char buffer[16];
        std::memset(buffer, kCanary, sizeof buffer);
        const bool ok = s.Convert(buffer, type.letter);
        for (size_t i = type.bytes; i < sizeof buffer; ++i)
            if (buffer[i] != kCanary)
                __builtin_trap(); // wrote past the value
        if (!ok)
            continue;
        if (type.letter == 'b' && buffer[0] > 1)
            __builtin_trap();
        if (type.letter == 'f') {
            float f;
            std::memcpy(&f, buffer, sizeof f);
            if (!(f >= -FLT_MAX && f <= FLT_MAX))
                __builtin_trap(); // accepted but not a finite float
        }
    }
    return 0;
}
