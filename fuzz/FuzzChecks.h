// The properties each fuzz target checks, one function per target. Each
// takes the raw input and returns null when every property holds, or a short
// description of the first one broken. The fuzz targets stop on a non-null
// result; the tests replay the seed corpus and every finding through the
// same functions.
#pragma once

#include "fuzz/TaskFilePipeline.h"
#include "util/Str.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fuzzcheck {

// Reads fixed-size values off the front of the input, zeros once it is used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    template <typename T>
    T Take()
    {
        T value{};
        const size_t n = m_size < sizeof value ? m_size : sizeof value;
        std::memcpy(&value, m_data, n);
        m_data += n;
        m_size -= n;
        return value;
    }
    // The rest, up to its first NUL.
    std::string Rest() const { return std::string(reinterpret_cast<const char*>(m_data), Length()); }

private:
    size_t Length() const
    {
        size_t n = 0;
        while (n < m_size && m_data[n] != 0)
            ++n;
        return n;
    }
    const uint8_t* m_data;
    size_t m_size;
};

// Task sets that fit the event budget but would take more than this share of
// it are read and sorted, not scheduled: the fuzzer's time goes to many small
// inputs. Over the budget, the driver's refusal runs as in the program.
constexpr double kTaskFileBudgetShare = 0.02;

// Any bytes as a task file, through reading, the priority sort, the schedule
// driver and a full paint on the recording device context.
inline const char* CheckTaskFile(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TaskFilePipelineResult r = RunTaskFilePipeline(text, kTaskFileBudgetShare);
    if (r.label.size() > static_cast<size_t>(MAX_TOKEN_LENGTH))
        return "the label is longer than the longest token kept";
    if (r.tasks > static_cast<size_t>(MAX_TASK_COUNT))
        return "more records were kept than the limit";
    if (r.scheduled && r.drawCalls == 0)
        return "a scheduled processor was painted with no drawing at all";
    return nullptr;
}

// CStr::Convert of the text (up to its first NUL) with every type letter and
// one outside the table: no more bytes written than the type holds, and what
// is written lies in the type's range.
inline const char* CheckStrConvert(const uint8_t* data, size_t size)
{
    struct TypeLetter {
        char letter;
        size_t bytes;
    };
    static const TypeLetter kTypes[] = {{'b', 1}, {'c', 1}, {'C', 1}, {'s', 2}, {'S', 2}, {'i', 4},
                                        {'I', 4}, {'l', 4}, {'L', 4}, {'f', 4}, {'d', 8}, {'x', 0}};
    constexpr unsigned char kCanary = 0xA5;
    Input in(data, size);
    const std::string text = in.Rest();
    const CStr s(text.c_str());
    for (const TypeLetter& type : kTypes) {
        alignas(8) unsigned char buffer[16];
        std::memset(buffer, kCanary, sizeof buffer);
        const bool ok = s.Convert(buffer, type.letter);
        for (size_t i = type.bytes; i < sizeof buffer; ++i)
            if (buffer[i] != kCanary)
                return "Convert wrote past the value";
        if (!ok)
            continue;
        if (type.letter == 'b' && buffer[0] > 1)
            return "Convert wrote a bool other than 0 or 1";
        if (type.letter == 'f') {
            float f;
            std::memcpy(&f, buffer, sizeof f);
            if (!(f >= -FLT_MAX && f <= FLT_MAX))
                return "Convert accepted a float that is not finite";
        }
    }
    return nullptr;
}

// CStr::Match of a pattern and a text taken from the input, split at its
// first NUL. The answers that are certain: a pattern without wildcards
// matches exactly its own text, "*" matches every text, and a text without
// wildcards matches itself.
inline const char* CheckStrMatch(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string pattern = input.substr(0, split);
    std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);
    text = text.substr(0, text.find('\0'));

    CStr s;
    const bool matched = s.Match(pattern.c_str(), text.c_str());
    if (pattern.find_first_of("*?") == std::string::npos && matched != (pattern == text))
        return "a pattern without wildcards did not match exactly its own text";
    if (!s.Match("*", text.c_str()))
        return "\"*\" did not match every text";
    if (text.find_first_of("*?") == std::string::npos && !s.Match(text.c_str(), text.c_str()))
        return "a text did not match itself";
    return nullptr;
}

template <typename... Args>
std::string Snprintf(const char* format, Args... args)
{
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0)
        return std::string();
    std::vector<char> buffer(static_cast<size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, args...);
    return std::string(buffer.data(), static_cast<size_t>(n));
}

// Formats into s and compares with snprintf: the same text, its length as
// the result, and the buffer kept with its length when it was large enough.
// An empty text leaves the string as it was and gives 0.
template <typename... Args>
const char* CheckFormat(CStr& s, const char* format, Args... args)
{
    const bool hadBuffer = s.GetString() != nullptr;
    const std::string previous = hadBuffer ? s.GetString() : "";
    const int previousLength = s.GetLength();
    const std::string expected = Snprintf(format, args...);
    const int r = s.Format(format, args...);
    const std::string now = s.GetString() ? s.GetString() : "";
    if (expected.empty())
        return r == 0 && now == previous && s.GetLength() == previousLength ? nullptr
                                                                            : "an empty text changed the string";
    if (r != static_cast<int>(expected.size()) || now != expected)
        return "Format gave another text than snprintf";
    const int expectedLength = hadBuffer && previousLength >= r ? previousLength : r;
    return s.GetLength() == expectedLength ? nullptr : "Format left the wrong buffer length";
}

// CStr::Format with fixed formats and arguments from the input (never a
// format from the input), and SetNumber of a double from the input, which
// must read back within rounding at the 16th significant digit.
inline const char* CheckStrFormat(const uint8_t* data, size_t size)
{
    Input in(data, size);
    const int i = in.Take<int>();
    const unsigned u = in.Take<unsigned>();
    const double d = in.Take<double>();
    const unsigned char width = in.Take<unsigned char>();
    const unsigned char precision = in.Take<unsigned char>();
    const char c = in.Take<char>();
    const std::string text = in.Rest();

    CStr s;
    const char* problem = nullptr;
    auto check = [&problem](const char* result) {
        if (!problem)
            problem = result;
    };
    check(CheckFormat(s, "%s", text.c_str()));
    check(CheckFormat(s, "%d %s %g", i, text.c_str(), d));
    check(CheckFormat(s, "%-6.4lf", d));
    check(CheckFormat(s, "%*.*f", static_cast<int>(width), static_cast<int>(precision % 64), d));
    check(CheckFormat(s, "%e|%a|%G", d, d, d));
    check(CheckFormat(s, "%x %o %u %c", u, u, u, c ? c : 'c'));
    check(CheckFormat(s, "%*s|%-*s|", static_cast<int>(width), text.c_str(), static_cast<int>(width), text.c_str()));
    check(CheckFormat(s, "%s", ""));
    check(CheckFormat(s, "%.*s", static_cast<int>(precision), text.c_str()));
    if (problem)
        return problem;

    // Read back as long double: near the largest double the rounded text
    // lies beyond it.
    CStr n;
    n.SetNumber(d);
    if (!n.GetString() || n.GetString()[0] == '\0')
        return "SetNumber gave no text";
    if (std::isfinite(d)) {
        const long double back = std::strtold(n.GetString(), nullptr);
        if (std::fabs(back - static_cast<long double>(d)) > std::fabs(static_cast<long double>(d)) * 1e-15L)
            return "SetNumber's text does not read back to the value";
    }
    return nullptr;
}

} // namespace fuzzcheck
