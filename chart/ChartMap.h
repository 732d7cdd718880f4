// The chart's two coordinate maps, small values made where they are needed:
// time to chart x along one plot, and one axis of chart units to the device
// context's logical units (scaled by the zoom, moved by the drawing origin).
#pragma once

#include "platform/MulDiv.h"

#include <cstdint>
#include <limits>

// v * zoom / 1000 rounded as MulDiv rounds it (halves away from zero), -1
// when the result does not fit in 32 bits; 1:1 at 100 % without arithmetic.
inline int ScalePerMille(int v, int zoom)
{
    if (zoom == 1000)
        return v;
    const int64_t scaled = RoundedQuotient(static_cast<int64_t>(v) * zoom, 1000);
    if (scaled < std::numeric_limits<int>::min() || scaled > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(scaled);
}

// Time along one plot: the unrounded chart x of time t is
// left + (t - xmin) / xunit.
struct TimeScale {
    int left;     // chart x of xmin: the plot's left edge
    double xmin;  // the first time of the plot
    double xunit; // time per chart unit

    double ToX(double t) const { return left + (t - xmin) / xunit; }
};

// Chart coordinates first to last, both included; empty when first > last.
struct ChartSpan {
    int64_t first;
    int64_t last;
};

// One axis of the chart-to-device mapping:
// device = MulDiv(v + shift, zoom, 1000) - origin, with v in chart units,
// zoom in per mille and shift and origin as the chart keeps them.
class AxisMap {
public:
    constexpr AxisMap(int shift, int zoom, int origin) : m_shift(shift), m_zoom(zoom), m_origin(origin) {}

    // The device coordinate of v, in 32 bits as the drawing calls get it.
    int ToDevice(int v) const { return ScalePerMille(v + m_shift, m_zoom) - m_origin; }

    // Beyond 2^30 a wide conversion could overflow and the mapping could
    // stop growing with v; the inverse works only below that.
    static constexpr int64_t kExactLimit = int64_t{1} << 30;

    // The chart coordinates whose scaled value |v + shift| * zoom / 1000
    // stays below 2^30, where ToDevice never decreases as v grows and equals
    // ToDeviceWide. Empty when the zoom is not positive or when the zoom or
    // the origin reach 2^30 in magnitude.
    ChartSpan ExactSpan() const
    {
        if (m_zoom <= 0 || m_zoom >= kExactLimit || m_origin <= -kExactLimit || m_origin >= kExactLimit)
            return {1, 0};
        // The largest m below 2^30 with m * zoom / 1000 < 2^30.
        int64_t m = (kExactLimit * 1000 - 1) / m_zoom;
        if (m > kExactLimit - 1)
            m = kExactLimit - 1;
        return {-m - m_shift, m - m_shift};
    }

    // ToDevice in 64 bits, for v within ExactSpan().
    int64_t ToDeviceWide(int64_t v) const { return RoundedQuotient((v + m_shift) * m_zoom, 1000) - m_origin; }

    // The inverse over ExactSpan(), used to find the chart coordinates that
    // cannot reach the visible area: the last v whose device coordinate is
    // at most bound (first - 1 when there is none), and the first v whose
    // device coordinate is at least bound (last + 1 when there is none).
    int64_t LastAtMost(int64_t bound) const
    {
        const ChartSpan span = ExactSpan();
        if (span.first > span.last || ToDeviceWide(span.first) > bound)
            return span.first - 1;
        int64_t lo = span.first, hi = span.last;
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo + 1) / 2;
            if (ToDeviceWide(mid) <= bound)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    }
    int64_t FirstAtLeast(int64_t bound) const
    {
        const ChartSpan span = ExactSpan();
        if (span.first > span.last || ToDeviceWide(span.last) < bound)
            return span.last + 1;
        int64_t lo = span.first, hi = span.last;
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (ToDeviceWide(mid) >= bound)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

private:
    int m_shift;
    int m_zoom;
    int m_origin;
};
