// Compact number text for axis labels and channel headers.
#pragma once

// Size of FormatValue's shared buffer: room for "%-6.4lf" of any double
// (the largest is about 315 characters), so no value can overrun it.
constexpr int FORMAT_VALUE_BUFFER = 320;

// value with four decimals, trailing zeros and a trailing point removed
// (2.5 -> "2.5", 2 -> "2", 4e-5 -> "0"). The text lives in one buffer shared
// by every call: copy it before the next call.
const char* FormatValue(double value);

// Size out must have for FormatNumber: the longest text of a float.
constexpr int FORMAT_NUMBER_BUFFER = 64;

// value with the given number of decimals (0 to 4; any other count gives 5)
// into out, which holds FORMAT_NUMBER_BUFFER characters. Values above
// 0.99999 in magnitude are rounded to the decimals and written with up to 12
// significant digits; smaller ones keep a trailing point ("0." for 1e-3 at 2).
void FormatNumber(int decimals, char* out, float value);
