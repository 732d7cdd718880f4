/*
 * Appends text and numbers to a fixed buffer, each append first making room through Reserve, which
 * flushes when the piece would not fit.
 */
#include "util/LineWriter.h"

#include <charconv>
#include <cstring>

char* FormatG17(double v, char* out)
{
    // The general format with a precision is defined as printf's %.*g in
    // the C locale, without printf's parsing and locale look-ups.
    return std::to_chars(out, out + kMaxNumberText, v, std::chars_format::general, 17).ptr;
}

void CLineWriter::Reserve(size_t length)
{
    if (m_used + length > kCapacity)
        Flush();
}

void CLineWriter::Text(const char* text, size_t length)
{
    if (length > kCapacity) {
        // Earlier buffered text must reach the stream before this oversized piece, or the output
        // order breaks.
        Flush();
        if (std::fwrite(text, 1, length, m_stream) != length)
            m_failed = true;
        return;
    }
    Reserve(length);
    std::memcpy(m_buffer + m_used, text, length);
    m_used += length;
}

void CLineWriter::Text(const char* text)
{
    Text(text, std::strlen(text));
}

void CLineWriter::Char(char c)
{
    Reserve(1);
    m_buffer[m_used++] = c;
}

void CLineWriter::Number(double v)
{
    Reserve(kMaxNumberText);
    m_used = static_cast<size_t>(FormatG17(v, m_buffer + m_used) - m_buffer);
}

void CLineWriter::Integer(long long v)
{
    // The longest value takes 20 characters, a sign and 19 digits.
    Reserve(kMaxNumberText);
    m_used = static_cast<size_t>(std::to_chars(m_buffer + m_used, m_buffer + kCapacity, v).ptr - m_buffer);
}

bool CLineWriter::Flush()
{
    if (m_used > 0 && std::fwrite(m_buffer, 1, m_used, m_stream) != m_used)
        m_failed = true;
    // Emptied even after a failed write, so Reserve's callers have room; m_failed stays set and
    // keeps later results false.
    m_used = 0;
    if (std::fflush(m_stream) != 0)
        m_failed = true;
    return !m_failed;
}
