// Fast, buffered text output of numbers for large listings: the tool prints
// tens of millions of event lines, and printf's format parsing and
// per-call locking would take most of its time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Longest text FormatG17 writes: sign, 17 digits, point, exponent.
constexpr size_t kMaxNumberText = 32;

// Writes v as printf's "%.17g" would in the C locale (the same bytes,
// including "-0", "inf" and "nan" forms) to out, which holds at least
// kMaxNumberText characters, and returns the end of the text (not
// terminated).
char* FormatG17(double v, char* out);

// Collects text in a buffer and writes it to a stream in large blocks.
class CLineWriter {
public:
    explicit CLineWriter(FILE* stream) : m_stream(stream) {}
    ~CLineWriter() { Flush(); }
    CLineWriter(const CLineWriter&) = delete;
    CLineWriter& operator=(const CLineWriter&) = delete;

    void Text(const char* text, size_t length);
    void Text(const char* text);
    void Text(const std::string& text) { Text(text.data(), text.size()); }
    void Char(char c);
    // The number as "%.17g".
    void Number(double v);
    void Integer(long long v);
    // Writes what is buffered and flushes the stream; false when the stream
    // reported an error at any time.
    bool Flush();

private:
    void Reserve(size_t length);

    FILE* m_stream;
    static constexpr size_t kCapacity = 1 << 16;
    char m_buffer[kCapacity];
    size_t m_used = 0;
    bool m_failed = false;
};
