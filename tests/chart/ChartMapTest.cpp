// The chart's coordinate maps: the per-mille rounding, one axis of the
// chart-to-device mapping with its exact span and inverse, and time to x.
#include "chart/ChartMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kIntMin = -2147483647 - 1;

// Every zoom the chart, view and app tests paint at, and a few around 100 %.
const std::vector<int> kZooms = {1,    3,    125,  500,   999,   1000,   1001,   1250,    1500,
                                 2000, 3000, 5000, 20000, 50000, 200000, 250000, 1022611, 2000000};

TEST(ScalePerMille, RoundsHalvesAwayFromZero)
{
    struct Case {
        int v, zoom, expected;
    };
    const Case cases[] = {
        {1, 500, 1},
        {-1, 500, -1}, // 0.5
        {3, 500, 2},
        {-3, 500, -2}, // 1.5
        {4, 500, 2},
        {-4, 500, -2},
        {1, 1500, 2},
        {-1, 1500, -2}, // 1.5
        {2, 1250, 3},
        {-2, 1250, -3}, // 2.5
        {500, 1001, 501},
        {-500, 1001, -501}, // 500.5
        {500, 999, 500},
        {-500, 999, -500}, // 499.5
        {1, 499, 0},
        {-1, 499, 0}, // 0.499
        {7, 1000, 7},
        {-7, 1000, -7},
        {0, 5000, 0},
        {123, 0, 0},
        {10, -500, -5},
        {3, -500, -2},            // a negative zoom mirrors
        {2960, 1022611, 3026929}, // 3026928.56
        {2100, 1022611, 2147483}, // 2147483.1
    };
    for (const Case& k : cases)
        EXPECT_EQ(ScalePerMille(k.v, k.zoom), k.expected) << k.v << " at " << k.zoom;
}

TEST(ScalePerMille, GivesMinusOneWhenTheResultDoesNotFit)
{
    EXPECT_EQ(ScalePerMille(1 << 30, 2000), -1);         // 2^31
    EXPECT_EQ(ScalePerMille(-(1 << 30), 2000), kIntMin); // -2^31 still fits
    EXPECT_EQ(ScalePerMille(-(1 << 30) - 1, 2000), -1);
    EXPECT_EQ(ScalePerMille(2147483647, 1000), 2147483647); // 1:1
    EXPECT_EQ(ScalePerMille(2147483647, 1001), -1);
    EXPECT_EQ(ScalePerMille(kIntMin, 999), -2145336164); // -2145336164.352
}

TEST(AxisMap, ShiftsScalesThenSubtractsTheOrigin)
{
    struct Case {
        int shift, zoom, origin, v, expected;
    };
    const Case cases[] = {
        {0, 1000, 0, 123, 123},     {0, 1000, 2100, 0, -2100}, {5, 500, 100, 0, -97}, // 2.5 rounds to 3
        {-5, 500, -100, 0, 97},                                                       // -2.5 rounds to -3
        {0, 2000, 100, 2960, 5820}, {0, 2000, 7, 1 << 30, -8}, // -1 for the overflow, then the origin
    };
    for (const Case& k : cases) {
        const AxisMap map(k.shift, k.zoom, k.origin);
        EXPECT_EQ(map.ToDevice(k.v), k.expected) << k.shift << " " << k.zoom << " " << k.origin << " " << k.v;
    }
}

TEST(AxisMap, ExactSpanEndsWhereTheScaledValueReachesTwoToTheThirty)
{
    constexpr int64_t limit = AxisMap::kExactLimit;
    struct Case {
        int shift, zoom;
        int64_t first, last;
    };
    const Case cases[] = {
        {0, 1000, -(limit - 1), limit - 1},
        {0, 500, -(limit - 1), limit - 1}, // capped: the chart coordinate itself stays below 2^30
        {0, 2000, -(limit / 2 - 1), limit / 2 - 1},
        {10, 2000, -(limit / 2 - 1) - 10, limit / 2 - 1 - 10},
        {0, 1022611, -1050000, 1050000}, // 1050000 * 1022611 / 1000 = 1073741550 < 2^30; one more is not
    };
    for (const Case& k : cases) {
        const ChartSpan span = AxisMap(k.shift, k.zoom, 0).ExactSpan();
        EXPECT_EQ(span.first, k.first) << k.zoom;
        EXPECT_EQ(span.last, k.last) << k.zoom;
    }
    // At every zoom the span's end is the last scaled value below 2^30.
    for (int zoom : kZooms) {
        const ChartSpan span = AxisMap(0, zoom, 0).ExactSpan();
        EXPECT_LT(span.last * zoom / 1000, limit) << zoom;
        if (span.last < limit - 1) {
            EXPECT_GE((span.last + 1) * zoom / 1000, limit) << zoom;
        }
        EXPECT_EQ(span.first, -span.last);
    }
}

TEST(AxisMap, NothingIsExactWhenZoomOrOriginLeaveTheRange)
{
    constexpr int limit = 1 << 30;
    const AxisMap maps[] = {AxisMap(0, 0, 0), AxisMap(0, -500, 0), AxisMap(0, limit, 0), AxisMap(0, 1000, limit),
                            AxisMap(0, 1000, -limit)};
    for (const AxisMap& map : maps) {
        const ChartSpan span = map.ExactSpan();
        EXPECT_GT(span.first, span.last);
        // The inverse then places every bound outside the empty span.
        EXPECT_EQ(map.LastAtMost(0), span.first - 1);
        EXPECT_EQ(map.FirstAtLeast(0), span.last + 1);
    }
    EXPECT_LE(AxisMap(0, 1000, limit - 1).ExactSpan().first, AxisMap(0, 1000, limit - 1).ExactSpan().last);
}

// The chart coordinates to try: around zero, and at both ends of the span.
std::vector<int64_t> SampleCoordinates(const ChartSpan& span)
{
    std::vector<int64_t> v;
    for (int64_t x = -300; x <= 300; ++x)
        v.push_back(x);
    for (int64_t d = 0; d < 40; ++d) {
        v.push_back(span.first + d);
        v.push_back(span.last - d);
    }
    for (int64_t x : {int64_t{2960}, int64_t{-2100}, int64_t{1000000}, int64_t{-1000000}, int64_t{123456789}})
        if (x >= span.first && x <= span.last)
            v.push_back(x);
    return v;
}

TEST(AxisMap, InverseAgreesWithToDeviceAtEveryZoom)
{
    for (int zoom : kZooms) {
        for (int shift : {0, 7, -13}) {
            for (int origin : {0, 2100, -4200, 123456}) {
                const AxisMap map(shift, zoom, origin);
                const ChartSpan span = map.ExactSpan();
                ASSERT_LE(span.first, span.last);
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " shift " << shift << " origin " << origin);
                for (int64_t v : SampleCoordinates(span)) {
                    const int device = map.ToDevice(static_cast<int>(v));
                    ASSERT_EQ(map.ToDeviceWide(v), device) << v;
                    for (int64_t bound : {int64_t{device} - 1, int64_t{device}, int64_t{device} + 1}) {
                        const int64_t last = map.LastAtMost(bound);
                        if (last >= span.first) {
                            ASSERT_LE(map.ToDeviceWide(last), bound) << v;
                        }
                        if (last < span.last) {
                            ASSERT_GT(map.ToDeviceWide(last + 1), bound) << v;
                        }
                        const int64_t first = map.FirstAtLeast(bound);
                        if (first <= span.last) {
                            ASSERT_GE(map.ToDeviceWide(first), bound) << v;
                        }
                        if (first > span.first) {
                            ASSERT_LT(map.ToDeviceWide(first - 1), bound) << v;
                        }
                    }
                }
            }
        }
    }
}

TEST(AxisMap, RoundTripsThroughTheInverse)
{
    for (int zoom : kZooms) {
        const AxisMap map(3, zoom, 2100);
        const ChartSpan span = map.ExactSpan();
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        for (int64_t v : SampleCoordinates(span)) {
            const int device = map.ToDevice(static_cast<int>(v));
            if (zoom >= 1000) {
                // Neighbouring chart units land at least one device unit apart.
                ASSERT_EQ(map.LastAtMost(device), v);
                ASSERT_EQ(map.FirstAtLeast(device), v);
            } else {
                // Several chart units share a device unit; v lies among them.
                ASSERT_LE(map.FirstAtLeast(device), v);
                ASSERT_GE(map.LastAtMost(device), v);
            }
        }
    }
}

TEST(TimeScale, MapsTimeFromThePlotsLeftEdgeUnrounded)
{
    const TimeScale scale{370, 0.0, 0.5};
    EXPECT_DOUBLE_EQ(scale.ToX(0.0), 370.0);
    EXPECT_DOUBLE_EQ(scale.ToX(10.0), 390.0);
    EXPECT_DOUBLE_EQ(scale.ToX(0.25), 370.5);
    const TimeScale later{100, 2.0, 0.25};
    EXPECT_DOUBLE_EQ(later.ToX(3.0), 104.0);
    EXPECT_DOUBLE_EQ(later.ToX(1.0), 96.0); // before xmin: left of the edge
}

} // namespace
