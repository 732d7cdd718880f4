// Fuzz target: CStr::Match of a pattern and a text taken from the input
// (split at the first NUL). Checks the cases whose answer is certain: a
// pattern without wildcards matches exactly its own text, "*" matches every
// text, and every text matches itself.
#include "fuzz/QuietUi.h"
#include "util/Str.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietUi ui;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string pattern = input.substr(0, split);
    std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);
    text = text.substr(0, text.find('\0'));

    CStr s;
    const bool matched = s.Match(pattern.c_str(), text.c_str());
    if (pattern.find_first_of("*?") == std::string::npos && matched != (pattern == text))
        __builtin_trap();
    if (!s.Match("*", text.c_str()))
        __builtin_trap();
    if (text.find_first_of("*?") == std::string::npos && !s.Match(text.c_str(), text.c_str()))
        __builtin_trap();
    return 0;
}
