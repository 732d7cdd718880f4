#include "platform/MulDiv.h"

#include <cstdint>
#include <limits>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(a) * static_cast<int64_t>(b);
    const bool negative = (product < 0) != (c < 0);
    // |product| < 2^62 and |c| <= 2^31, so the magnitudes fit unsigned 64-bit.
    const uint64_t num = product < 0 ? static_cast<uint64_t>(-product) : static_cast<uint64_t>(product);
    const uint64_t den = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    uint64_t quotient = num / den;
    const uint64_t remainder = num % den;
    if (remainder * 2 >= den)
        ++quotient; // halves round away from zero
    if (negative) {
        if (quotient > static_cast<uint64_t>(std::numeric_limits<int>::max()) + 1)
            return -1;
        return static_cast<int>(-static_cast<int64_t>(quotient));
    }
    if (quotient > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return -1;
    return static_cast<int>(quotient);
}
