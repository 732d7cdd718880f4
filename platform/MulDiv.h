// Integer scaling a * b / c through a 64-bit product.
#pragma once

// Returns a * b / c rounded to the nearest integer, halves away from zero.
// Returns -1 when c is 0 or when the result does not fit in 32 bits.
int MulDiv(int a, int b, int c);
