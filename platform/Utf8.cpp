#include "platform/Utf8.h"

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the sequence a lead byte announces; 0 for a byte that cannot
// start one (a continuation byte, C0, C1, F5 to FF).
size_t SequenceLength(unsigned char c)
{
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 0;
}

// Whether the second byte is allowed after the lead: it excludes overlong
// forms, surrogates and code points above U+10FFFF.
bool SecondByteFits(unsigned char lead, unsigned char second)
{
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return IsContinuation(second);
    }
}

// Length of the valid sequence at text (at most len bytes available), or 0.
size_t ValidSequenceAt(const unsigned char* text, size_t len)
{
    const size_t n = SequenceLength(text[0]);
    if (n == 0 || n > len)
        return 0;
    if (n > 1 && !SecondByteFits(text[0], text[1]))
        return 0;
    for (size_t k = 2; k < n; ++k)
        if (!IsContinuation(text[k]))
            return 0;
    return n;
}

} // namespace

bool IsValidUtf8(const char* text, size_t len)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < len) {
        const size_t n = ValidSequenceAt(bytes + i, len - i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

size_t CharLengthAt(const char* text, size_t len, bool wholeTextIsUtf8)
{
    if (len == 0)
        return 0;
    if (!wholeTextIsUtf8)
        return 1;
    const size_t n = ValidSequenceAt(reinterpret_cast<const unsigned char*>(text), len);
    return n == 0 ? 1 : n;
}

size_t Utf8SafeCut(const char* kept, size_t keep, unsigned char next)
{
    // Only a continuation byte after the cut can mean a split character.
    if (keep == 0 || !IsContinuation(next))
        return keep;
    // The split character starts at most three bytes before the cut.
    const auto* bytes = reinterpret_cast<const unsigned char*>(kept);
    size_t start = keep;
    while (start > 0 && keep - start < 3 && IsContinuation(bytes[start - 1]))
        --start;
    if (start == 0)
        return keep;
    --start; // the lead byte
    const size_t need = SequenceLength(bytes[start]);
    if (need <= keep - start)
        return keep; // the sequence before the cut is complete: not a split
    const unsigned char second = keep - start > 1 ? bytes[start + 1] : next;
    if (!SecondByteFits(bytes[start], second))
        return keep;
    // Cut there only when everything before it is UTF-8; Latin-1 text keeps
    // its bytes.
    return IsValidUtf8(kept, start) ? start : keep;
}

namespace {

const char REPLACEMENT[] = "\xEF\xBF\xBD"; // U+FFFD

bool IsUndrawableControl(unsigned char c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// U+FFFE or U+FFFF in UTF-8 at text, len bytes available.
bool IsNonCharacterAt(const unsigned char* text, size_t len)
{
    return len >= 3 && text[0] == 0xEF && text[1] == 0xBF && (text[2] == 0xBE || text[2] == 0xBF);
}

} // namespace

bool ReplaceUndrawable(const char* text, size_t len, std::string& out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // The chart draws a character per call: look at the bytes first and
    // decide the encoding only for the rare text that needs it.
    bool control = false;
    bool nonCharacter = false;
    for (size_t i = 0; i < len; ++i) {
        control = control || IsUndrawableControl(bytes[i]);
        nonCharacter = nonCharacter || IsNonCharacterAt(bytes + i, len - i);
    }
    if (!control && !nonCharacter)
        return false;
    const bool utf8 = IsValidUtf8(text, len);
    if (!control && !utf8)
        return false; // those bytes are three Latin-1 characters
    std::string result;
    result.reserve(len + 8);
    for (size_t i = 0; i < len;) {
        if (IsUndrawableControl(bytes[i])) {
            result += REPLACEMENT;
            ++i;
        } else if (utf8 && IsNonCharacterAt(bytes + i, len - i)) {
            result += REPLACEMENT;
            i += 3;
        } else if (utf8 || bytes[i] < 0x80) {
            result += static_cast<char>(bytes[i]);
            ++i;
        } else {
            // A Latin-1 byte: its character in two UTF-8 bytes.
            result += static_cast<char>(0xC0 | (bytes[i] >> 6));
            result += static_cast<char>(0x80 | (bytes[i] & 0x3F));
            ++i;
        }
    }
    out.swap(result);
    return true;
}
