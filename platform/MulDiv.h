// Integer scaling a * b / c through a 64-bit product.
#pragma once

#include <cstdint>

// num / den rounded to the nearest integer, halves away from zero. den > 0,
// and |num| + den / 2 must fit in 64 bits. The one rounding rule of every
// scaling in the program: MulDiv and the chart-to-device mapping share it.
constexpr int64_t RoundedQuotient(int64_t num, int64_t den)
{
    return num < 0 ? -((-num + den / 2) / den) : (num + den / 2) / den;
}

// Returns a * b / c rounded to the nearest integer, halves away from zero.
// Returns -1 when c is 0 or when the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);
