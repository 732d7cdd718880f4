#include "model/TimeRounding.h"

#include <cmath>

double ShortestTimeWithin(double value, double tolerance)
{
    if (!std::isfinite(value) || !std::isfinite(tolerance) || tolerance <= 0)
        return value;
    // From a power of ten above both numbers down to one at most twice the
    // tolerance: rounding to that one misses value by at most the tolerance,
    // so the loop always ends with an answer.
    const double largest = std::fmax(std::fabs(value), tolerance);
    int exponent = static_cast<int>(std::ceil(std::log10(largest))) + 1;
    const int last = static_cast<int>(std::floor(std::log10(2 * tolerance)));
    for (; exponent > last; --exponent) {
        const double step = std::pow(10.0, exponent);
        const double rounded = std::round(value / step) * step;
        if (std::fabs(rounded - value) <= tolerance)
            return rounded;
    }
    const double step = std::pow(10.0, last);
    return std::round(value / step) * step;
}
