#include "chart/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* FormatValue(double value)
{
    static char buffer[FORMAT_VALUE_BUFFER];
    int n = std::snprintf(buffer, sizeof buffer, "%-6.4lf", value);
    if (n < 0)
        n = 0;
    if (n > FORMAT_VALUE_BUFFER - 1) // cannot happen for a double; kept as a guard
        n = FORMAT_VALUE_BUFFER - 1;
    // The left-justified padding never reaches the end: "%-6" pads only texts
    // shorter than six characters, and four decimals make every finite text
    // at least six long. "inf"/"nan" are padded and left as they are.
    for (int i = n - 1; i >= 0; --i) {
        if (buffer[i] == '0') {
            buffer[i] = '\0';
            continue;
        }
        if (buffer[i] == '.')
            buffer[i] = '\0';
        break;
    }
    return buffer;
}

void FormatNumber(int decimals, char* out, float value)
{
    const double v = value;
    if (decimals == 0) {
        std::snprintf(out, FORMAT_NUMBER_BUFFER, "%.f", v);
        return;
    }
    const char* pattern = "%.5f";
    switch (decimals) {
    case 1: pattern = "%.1f"; break;
    case 2: pattern = "%.2f"; break;
    case 3: pattern = "%.3f"; break;
    case 4: pattern = "%.4f"; break;
    default: break;
    }
    char work[FORMAT_NUMBER_BUFFER];
    std::snprintf(work, sizeof work, pattern, v);

    if (std::fabs(v) > 0.99999) {
        // Twelve significant digits, the way the runtime's general format
        // writes them; a trailing point is dropped.
        std::snprintf(out, FORMAT_NUMBER_BUFFER, "%.12g", std::atof(work));
        const size_t len = std::strlen(out);
        if (len > 0 && out[len - 1] == '.')
            out[len - 1] = '\0';
        return;
    }
    if (std::fabs(v) < 1e-10) {
        std::strcpy(out, "0");
        return;
    }
    std::strcpy(out, work);
    for (size_t len = std::strlen(out); len > 0 && out[len - 1] == '0'; --len)
        out[len - 1] = '\0';
}
