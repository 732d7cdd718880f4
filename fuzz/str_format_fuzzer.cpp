// Fuzz target: CStr::Format with fixed formats and fuzzed arguments (never a
// fuzzed format), and SetNumber of fuzzed doubles. Format must give exactly
// what snprintf gives, return its length, and leave the string unchanged when
// the text is empty.
#include "fuzz/QuietUi.h"
#include "util/Str.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads fixed-size values off the front of the input, zeros once it is used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    template <typename T> T Take()
    {
        T value{};
        const size_t n = m_size < sizeof value ? m_size : sizeof value;
        std::memcpy(&value, m_data, n);
        m_data += n;
        m_size -= n;
        return value;
    }
    // The rest, up to its first NUL.
    std::string Rest() const
    {
        const char* p = reinterpret_cast<const char*>(m_data);
        return std::string(p, strnlen(p, m_size));
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

template <typename... Args> std::string Reference(const char* format, Args... args)
{
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, args...);
    return std::string(buffer.data(), static_cast<size_t>(n));
}

// Formats into s (which holds previous) and checks the result.
template <typename... Args> void Check(CStr& s, const char* format, Args... args)
{
    const bool hadBuffer = s.GetString() != nullptr;
    const std::string previous = hadBuffer ? s.GetString() : "";
    const int previousLength = s.GetLength();
    const std::string expected = Reference(format, args...);
    const int r = s.Format(format, args...);
    const std::string now = s.GetString() ? s.GetString() : "";
    if (expected.empty()) {
        if (r != 0 || now != previous || s.GetLength() != previousLength)
            __builtin_trap();
        return;
    }
    if (r != static_cast<int>(expected.size()) || now != expected)
        __builtin_trap();
    // A buffer large enough is kept with its length; otherwise the length
    // becomes the text's.
    const int expectedLength = hadBuffer && previousLength >= r ? previousLength : r;
    if (s.GetLength() != expectedLength)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietUi ui;
    Input in(data, size);
    const int i = in.Take<int>();
    const unsigned u = in.Take<unsigned>();
    const double d = in.Take<double>();
    const unsigned char width = in.Take<unsigned char>();
    const unsigned char precision = in.Take<unsigned char>();
    const char c = in.Take<char>();
    const std::string text = in.Rest();

    CStr s;
    Check(s, "%s", text.c_str());
    Check(s, "%d %s %g", i, text.c_str(), d);
    Check(s, "%-6.4lf", d);
    Check(s, "%*.*f", static_cast<int>(width), static_cast<int>(precision % 64), d);
    Check(s, "%e|%a|%G", d, d, d);
    Check(s, "%x %o %u %c", u, u, u, c ? c : 'c');
    Check(s, "%*s|%-*s|", static_cast<int>(width), text.c_str(), static_cast<int>(width), text.c_str());
    Check(s, "%s", "");
    Check(s, "%.*s", static_cast<int>(precision), text.c_str());

    // SetNumber: 16 significant digits, so a finite value reads back within
    // rounding at the 16th digit (read as long double: near the largest
    // double the rounded text lies beyond it).
    CStr n;
    n.SetNumber(d);
    if (!n.GetString() || n.GetString()[0] == '\0')
        __builtin_trap();
    if (std::isfinite(d)) {
        const long double back = std::strtold(n.GetString(), nullptr);
        if (std::fabs(back - static_cast<long double>(d)) > std::fabs(static_cast<long double>(d)) * 1e-15L)
            __builtin_trap();
    }
    return 0;
}
