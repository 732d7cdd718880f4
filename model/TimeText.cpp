// Ten significant digits are what a task file's reals usually carry and
// more than a chart can show; the digits of a double beyond them are, in
// times made by repeated addition of periods, mostly rounding.
#include "model/TimeText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int SIGNIFICANT = 10;
constexpr double WHOLE_IN_FULL = 1e15; // below 2^53: every whole number is exact

bool IsWhole(double v)
{
    return std::fabs(v) < WHOLE_IN_FULL && v == std::trunc(v);
}

// The decimal exponent of v after rounding to SIGNIFICANT digits (9.9999999999
// rounds to 10 and has exponent 1), and that rounding as a double.
int RoundedExponent(double v, double* rounded)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", SIGNIFICANT - 1, v);
    if (rounded)
        *rounded = std::strtod(text, nullptr);
    const char* e = text;
    while (*e && *e != 'e')
        ++e;
    return *e ? std::atoi(e + 1) : 0;
}

void TrimZeros(std::string& text)
{
    if (text.find('.') == std::string::npos)
        return;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
}

} // namespace

std::string TimeText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    if (value == 0)
        return "0";
    char text[64];
    if (IsWhole(value)) {
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    double rounded = value;
    const int exponent = RoundedExponent(value, &rounded);
    if (exponent < -9 || exponent >= 15) {
        // Plain decimals would be mostly zeros here; %g drops the trailing ones.
        std::snprintf(text, sizeof text, "%.*g", SIGNIFICANT, value);
        return text;
    }
    const int decimals = exponent >= SIGNIFICANT - 1 ? 0 : SIGNIFICANT - 1 - exponent;
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    std::string result = text;
    TrimZeros(result);
    return result;
}

std::string TimeDifferenceText(double later, double earlier)
{
    const double difference = later - earlier;
    if (!std::isfinite(difference) || (IsWhole(later) && IsWhole(earlier)))
        return TimeText(difference);
    const double larger = std::fmax(std::fabs(later), std::fabs(earlier));
    // The place of the larger time's last shown digit, as a power of ten.
    const int place = RoundedExponent(larger, nullptr) - (SIGNIFICANT - 1);
    // Powers of ten up to 1e22 are exact doubles: the rounding is then the
    // nearest double to a decimal of that place.
    if (place > 22 || place < -22)
        return TimeText(difference);
    if (place >= 0) {
        const double unit = std::pow(10.0, place);
        return TimeText(std::round(difference / unit) * unit);
    }
    const double scale = std::pow(10.0, -place);
    return TimeText(std::round(difference * scale) / scale);
}
