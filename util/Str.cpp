// CStr: the system's own single-byte string class.
//
// Numbers are read and written in the C locale whatever locale the process
// runs in (the Qt application sets the user's locale on Unix), so a task
// file and the chart's numbers use the decimal point "." everywhere.
#include "util/Str.h"

#include "platform/PlatformUi.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <map>
#include <new>
#include <stdlib.h>
#include <string>
#include <typeinfo>
#include <utility>

namespace {

// The largest work buffer Format tries (2^30 bytes). Doubling without bound
// would exhaust memory; a text that does not fit makes Format return 0.
const size_t kMaxFormatWork = size_t(1) << 30;

// Number of significant digits SetNumber writes (the _gcvt digit count).
const int kNumberDigits = 16;

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// Allocates n bytes; null when the memory is not there.
char* TryAlloc(size_t n)
{
    return new (std::nothrow) char[n];
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The white space strtod skips in the C locale.
bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a number from the start of s as C89's strtod does (the C library's
// strtod before C99 added "inf", "nan" and hexadecimal forms): [white
// space][sign][digits][.digits][{e|E|d|D}[sign]digits], decimal only ("inf", "nan" and hexadecimal are not numbers,
// so they give 0 and read nothing), "." as the decimal point, overflow giving +/-HUGE_VAL. *end is the position
// after the number, or s when none was read.
double ReadNumber(const char* s, const char** end)
{
    const char* p = s;
    while (IsCSpace(*p))
        ++p;
    std::string number;
    if (*p == '+' || *p == '-')
        number += *p++;
    int digits = 0;
    while (IsDigit(*p)) {
        number += *p++;
        ++digits;
    }
    if (*p == '.') {
        number += *p++;
        while (IsDigit(*p)) {
            number += *p++;
            ++digits;
        }
    }
    if (digits == 0) {
        *end = s;
        return 0.0;
    }
    if (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (IsDigit(*q)) {
            number += 'e';
            number.append(p + 1, q);
            while (IsDigit(*q))
                number += *q++;
            p = q;
        }
    }
    *end = p;
    return strtod_l(number.c_str(), nullptr, CLocale());
}

// The text _gcvt(v, 16, buf) writes, with a decimal point at the very end
// removed. _gcvt takes the decimal exponent from the
// value rounded to 17 significant digits; exponent notation when that
// exponent is below -1 or above 15, fixed notation otherwise; either way the
// 17-digit text is rounded half up to 16 digits (a double rounding), and trailing zeros of the fraction are removed,
// the decimal point kept. So 3.0 gives "3", 0.5 "0.5", 0.05 "5.e-02", 1e16 "1.e+16". The exponent is written as the
// C runtime at hand writes it (sign and at least two digits), where some C libraries write three ("e+016").
// Infinities and NaN are written as the C runtime writes them ("inf", "nan").
std::string GcvtText(double v)
{
    char buf[64];
    if (!std::isfinite(v)) {
        const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, r.ptr);
    }

    // The 17 significant digits and the decimal point position.
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, kNumberDigits);
    const std::string sci(buf, r.ptr);
    size_t pos = 0;
    const bool negative = sci[0] == '-';
    if (negative)
        ++pos;
    std::string digits;
    const size_t e = sci.find('e');
    for (size_t i = pos; i < e; ++i)
        if (IsDigit(sci[i]))
            digits += sci[i];
    int decpt = std::atoi(sci.c_str() + e + 1) + 1;
    if (v == 0.0)
        decpt = 0; // the runtime gives zero the position 0
    const int magnitude = decpt - 1;
    const bool exponentForm = magnitude < -1 || magnitude > kNumberDigits - 1;
    const int fixedDecimals = kNumberDigits - decpt;

    // Round the 17-digit text half up to 16 digits; a carry (9.99... to
    // 10.00...) adds a leading 1 and moves the decimal point.
    std::string rounded = "0" + digits.substr(0, kNumberDigits);
    if (digits[kNumberDigits] >= '5') {
        size_t i = rounded.size() - 1;
        while (rounded[i] == '9')
            rounded[i--] = '0';
        ++rounded[i];
    }
    if (rounded[0] == '1')
        ++decpt;
    else
        rounded.erase(0, 1);

    std::string text = negative ? "-" : "";
    if (exponentForm) {
        text += rounded[0];
        text += '.';
        text.append(rounded, 1, kNumberDigits - 1);
        const int exponent = decpt - 1;
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text += exp;
    } else {
        if (decpt <= 0)
            text += '0';
        else
            text.append(rounded, 0, static_cast<size_t>(decpt));
        if (fixedDecimals > 0) {
            text += '.';
            text.append(rounded, static_cast<size_t>(decpt > 0 ? decpt : 0), std::string::npos);
        }
    }

    // Trailing zeros of the fraction go, the point stays (as _gcvt does).
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        size_t stop = text.find('e', point);
        if (stop == std::string::npos)
            stop = text.size();
        size_t last = stop;
        while (last > point + 1 && text[last - 1] == '0')
            --last;
        text.erase(last, stop - last);
    }
    // Then SetNumber's own rule: a point at the very end goes.
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

// Allocation failures in construction, assignment and SetNumber: the string
// reports "m_pString != 0" and the program stops.
#define CHR_STOP_IF_NULL(p, text)                                                                                   \
    do {                                                                                                            \
        CHR_ASSERT_TEXT((p) != 0, text);                                                                            \
        if ((p) == 0)                                                                                               \
            std::abort();                                                                                           \
    } while (0)

// A length that m_nLength cannot hold is refused the same way: the string
// would otherwise keep a wrapped, negative length.
#define CHR_STOP_IF_TOO_LONG(length)                                                                                \
    do {                                                                                                            \
        CHR_ASSERT_TEXT((length) <= size_t(INT_MAX), "nLength <= INT_MAX");                                         \
        if ((length) > size_t(INT_MAX))                                                                             \
            std::abort();                                                                                           \
    } while (0)

CStr::CStr() : m_nLength(0), m_pString(nullptr) {}

CStr::CStr(const char* s) : m_nLength(0), m_pString(nullptr)
{
    if (!s)
        return;
    const size_t len = std::strlen(s);
    CHR_STOP_IF_TOO_LONG(len);
    m_pString = TryAlloc(len + 1);
    CHR_STOP_IF_NULL(m_pString, "m_pString != 0");
    std::memcpy(m_pString, s, len + 1);
    m_nLength = static_cast<int>(len);
}

CStr::CStr(const CStr& other) : m_nLength(0), m_pString(nullptr)
{
    if (!other.m_pString)
        return;
    // The buffer is sized by other's m_nLength, which a Format may have left
    // larger than its text.
    m_pString = TryAlloc(static_cast<size_t>(other.m_nLength) + 1);
    CHR_STOP_IF_NULL(m_pString, "m_pString != 0");
    std::strcpy(m_pString, other.m_pString);
    m_nLength = other.m_nLength;
}

CStr::~CStr()
{
    delete[] m_pString;
}

CStr& CStr::operator=(const char* s)
{
    // The copy is made before the old buffer goes, so s may point into it.
    char* pNew = nullptr;
    size_t len = 0;
    if (s) {
        len = std::strlen(s);
        CHR_STOP_IF_TOO_LONG(len);
        pNew = TryAlloc(len + 1);
        CHR_STOP_IF_NULL(pNew, "m_pString != 0");
        std::memcpy(pNew, s, len + 1);
    }
    delete[] m_pString;
    m_pString = pNew;
    m_nLength = static_cast<int>(len);
    return *this;
}

CStr& CStr::operator=(const CStr& other)
{
    CHR_ASSERT_TEXT(other.m_pString != 0, "str != 0");
    if (this == &other)
        return *this;
    return *this = other.m_pString;
}

CStr& CStr::Append(const CStr& other)
{
    const size_t length = static_cast<size_t>(m_nLength) + static_cast<size_t>(other.m_nLength);
    CHR_STOP_IF_TOO_LONG(length);
    const size_t size = length + 1;
    char* pNew = TryAlloc(size);
    CHR_STOP_IF_NULL(pNew, "pNew != 0");
    std::strcpy(pNew, m_pString ? m_pString : "");
    std::strcat(pNew, other.m_pString ? other.m_pString : "");
    delete[] m_pString;
    m_pString = pNew;
    m_nLength = static_cast<int>(length);
    return *this;
}

bool CStr::Differs(const char* s) const
{
    // strcmp compares as unsigned char; a null s reads as "".
    return std::strcmp(s ? s : "", m_pString ? m_pString : "") != 0;
}

namespace {

// Whether text matches pattern, "?" standing for any one character and "*"
// for any run. One pass with a single backtrack point, the last "*" seen:
// when the rest fails, that star takes one more character and the rest is
// tried again from there. Giving an earlier star more characters can never
// help where the last one failed, so one point is enough: O(pattern x text)
// at worst, linear for the usual patterns, and no recursion.
bool MatchPlain(const char* pattern, const char* text)
{
    const char* starPattern = nullptr; // just after the last "*" seen
    const char* starText = nullptr;    // where that star's run ends so far
    while (*text != '\0') {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starText = text;
        } else if (*pattern != '\0' && (*pattern == '?' || *pattern == *text)) {
            ++pattern;
            ++text;
        } else if (starPattern) {
            pattern = starPattern;
            text = ++starText;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// The first position at or after text from which pattern matches the rest of
// the text, or null when there is none. pattern begins with neither "?" nor
// "*". Whether any position fits is one plain match of "*" and the pattern;
// and when one does, the first occurrence of the pattern's part before its
// first "*" does too, since a later star can only give up characters.
const char* FirstMatchingPosition(const char* pattern, const char* text)
{
    size_t head = 0; // the part before the first "*"
    while (pattern[head] != '\0' && pattern[head] != '*')
        ++head;
    const size_t textLength = std::strlen(text);
    auto headMatchesAt = [&](const char* t) {
        for (size_t k = 0; k < head; ++k)
            if (pattern[k] != '?' && pattern[k] != t[k])
                return false;
        return true;
    };
    if (pattern[head] == '\0') {
        // No star: only the position that leaves exactly the pattern's
        // length of text can match.
        if (head > textLength)
            return nullptr;
        const char* t = text + (textLength - head);
        return headMatchesAt(t) ? t : nullptr;
    }
    // Is there a match at all? The whole pattern after one leading star.
    const char* star = pattern + head;
    size_t t = 0;
    bool found = false;
    for (; t + head <= textLength; ++t) {
        if (headMatchesAt(text + t) && MatchPlain(star, text + t + head)) {
            found = true;
            break;
        }
        // MatchPlain fails from here; it fails from any later start too, as
        // its star can take every later character, so stop at once.
        if (headMatchesAt(text + t))
            return nullptr;
    }
    return found ? text + t : nullptr;
}

bool IsPlainStr(const CStr& s)
{
    return typeid(s) == typeid(CStr);
}

// Answers already worked out during one outermost Match of a derived class,
// by pattern and text position. A match from given positions depends on
// nothing else, so remembering them gives the same answers while each pair of
// positions is worked out only once.
struct MatchMemo {
    int depth = 0;
    std::map<std::pair<const char*, const char*>, bool> known;
};
thread_local MatchMemo g_matchMemo;

bool MatchFrom(CStr& self, const char* pattern, const char* text)
{
    bool result = true;
    while (*pattern != '\0' && result && *text != '\0') {
        if (*pattern == '?') {
            ++text;
        } else if (*pattern == '*') {
            result = self.MatchStar(&pattern, &text);
            continue; // pattern stays where MatchStar left it
        } else {
            result = (*pattern == *text);
            ++text;
        }
        ++pattern;
    }
    while (result && *pattern == '*')
        ++pattern;
    return result && *text == '\0' && *pattern == '\0';
}

} // namespace

// A plain CStr answers with the iterative matcher. A derived class may have
// replaced Match or MatchStar, so it gets the two calling each other through
// the table of virtual operations, as the replacement expects.
bool CStr::Match(const char* pattern, const char* text)
{
    if (IsPlainStr(*this))
        return MatchPlain(pattern, text);
    MatchMemo& memo = g_matchMemo;
    const std::pair<const char*, const char*> start(pattern, text);
    const auto found = memo.known.find(start);
    if (found != memo.known.end())
        return found->second;
    ++memo.depth;
    const bool matched = MatchFrom(*this, pattern, text);
    --memo.depth;
    memo.known[start] = matched;
    if (memo.depth == 0)
        memo.known.clear();
    return matched;
}

bool CStr::MatchStar(const char** ppattern, const char** ptext)
{
    const char*& pattern = *ppattern;
    const char*& text = *ptext;

    ++pattern; // past the "*"
    while (*text != '\0' && (*pattern == '?' || *pattern == '*')) {
        if (*pattern == '?')
            ++text;
        ++pattern;
    }
    while (*pattern == '*')
        ++pattern;

    if (*text == '\0')
        return *pattern == '\0';

    if (IsPlainStr(*this)) {
        // The first text position from which the rest matches; with none the
        // text is left at its end, as the search below leaves it.
        if (*pattern == '\0') {
            text += std::strlen(text);
            return true;
        }
        const char* at = FirstMatchingPosition(pattern, text);
        text = at ? at : text + std::strlen(text);
        return at != nullptr;
    }

    bool result = true;
    for (;;) {
        const char* p = pattern;
        const char* t = text;
        if (!Match(p, t))
            ++t;
        pattern = p;
        text = t;
        while (*text != '\0' && *text != *pattern)
            ++text;
        if (*text == '\0') {
            result = false;
            break;
        }
        if (Match(pattern, text))
            break;
    }
    if (*pattern == '\0' && *text == '\0')
        return true;
    return result;
}

void CStr::SetNumber(double v)
{
    *this = GcvtText(v).c_str();
}

int CStr::Format(const char* format, ...)
{
    CHR_ASSERT_TEXT(format != 0, "format != 0");
    if (!format)
        return 0;

    va_list args;
    va_start(args, format);
    char* work = nullptr;
    int r = 0;
    // The formatting follows the C locale whatever the process's locale.
    const locale_t previous = uselocale(CLocale());
    for (size_t size = 32;; size *= 2) {
        if (size > kMaxFormatWork) {
            work = nullptr;
            r = 0;
            break;
        }
        work = TryAlloc(size);
        if (!work)
            break;
        va_list attempt;
        va_copy(attempt, args);
        r = std::vsnprintf(work, size, format, attempt);
        va_end(attempt);
        if (r >= 0 && static_cast<size_t>(r) < size)
            break;
        delete[] work;
        work = nullptr;
        if (r < 0) // an encoding error: no larger buffer helps
            break;
    }
    uselocale(previous);
    va_end(args);

    if (!work)
        return 0;
    if (r == 0) {
        delete[] work;
        return 0;
    }

    if (!m_pString || m_nLength < r) {
        delete[] m_pString;
        m_pString = TryAlloc(static_cast<size_t>(r) + 1);
        m_nLength = r;
        if (!m_pString) {
            m_nLength = 0;
            r = 0;
        }
    }
    if (m_pString)
        std::memcpy(m_pString, work, static_cast<size_t>(r) + 1);
    delete[] work;
    return r;
}

bool CStr::Convert(void* dst, char type) const
{
    if (!m_pString)
        return false;
    const char* p = m_pString;
    while (IsBlank(*p))
        ++p;
    if (*p == '\0')
        return false;

    const bool isUnsigned = type == 'b' || type == 'C' || type == 'S' || type == 'I' || type == 'L';
    if (isUnsigned && *p == '-')
        return false;

    if (type == 'b') {
        unsigned char value;
        if (std::strcmp(p, "true") == 0 || std::strcmp(p, "1") == 0 || std::strcmp(p, "TRUE") == 0)
            value = 1;
        else if (std::strcmp(p, "false") == 0 || std::strcmp(p, "0") == 0 || std::strcmp(p, "FALSE") == 0)
            value = 0;
        else
            return false;
        std::memcpy(dst, &value, 1);
        return true;
    }

    const char* end = p;
    const double v = ReadNumber(p, &end);
    if (v == 0.0 && *p != '0')
        return false;

    if ((type == 'f' || type == 'd') && (*end == 'f' || *end == 'F'))
        ++end;
    else if ((type == 'l' || type == 'L') && (*end == 'l' || *end == 'L'))
        ++end;

    switch (type) {
    case 'c': {
        if (v < -128.0 || v > 127.0)
            return false;
        const int8_t value = static_cast<int8_t>(v);
        std::memcpy(dst, &value, sizeof value);
        break;
    }
    case 'C': {
        if (v < 0.0 || v > 255.0)
            return false;
        const uint8_t value = static_cast<uint8_t>(v);
        std::memcpy(dst, &value, sizeof value);
        break;
    }
    case 's': {
        if (v < -32768.0 || v > 32767.0)
            return false;
        const int16_t value = static_cast<int16_t>(v);
        std::memcpy(dst, &value, sizeof value);
        break;
    }
    case 'S': {
        if (v < 0.0 || v > 65535.0)
            return false;
        const uint16_t value = static_cast<uint16_t>(v);
        std::memcpy(dst, &value, sizeof value);
        break;
    }
    case 'i':
    case 'l': { // l is a 32-bit long, whatever the size of long here
        if (v < -2147483648.0 || v > 2147483647.0)
            return false;
        const int32_t value = static_cast<int32_t>(v);
        std::memcpy(dst, &value, sizeof value);
        break;
    }
    case 'I':
    case 'L': {
        if (v < 0.0 || v > 4294967295.0)
            return false;
        const uint32_t value = static_cast<uint32_t>(v);
        std::memcpy(dst, &value, sizeof value);
        break;
    }
    case 'f': {
        if (v < -FLT_MAX || v > FLT_MAX)
            return false;
        const float value = static_cast<float>(v);
        std::memcpy(dst, &value, sizeof value);
        break;
    }
    case 'd': std::memcpy(dst, &v, sizeof v); break;
    default: // not in the table: nothing written, only the number is checked
        break;
    }

    while (IsBlank(*end))
        ++end;
    return *end == '\0';
}
