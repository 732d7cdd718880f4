#include "platform/MulDiv.h"

#include <limits>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // |a * b| <= 2^62 and |c| <= 2^31: both signs turned so the divisor is
    // positive, the magnitudes and the rounding still fit in 64 bits.
    int64_t product = static_cast<int64_t>(a) * static_cast<int64_t>(b);
    int64_t divisor = c;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const int64_t quotient = RoundedQuotient(product, divisor);
    if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(quotient);
}
