#include "chart/ClipRegion.h"

#include "CaseName.h"
#include "ChartTestSupport.h"

#include <gtest/gtest.h>

namespace {

// x from 0 to 100, y from 0 to 100, top the larger y as the window passes it.
CClipRegion Square()
{
    return CClipRegion(CRect(0, 100, 100, 0));
}

} // namespace

TEST(ClipRegion, TakesTheRectangleUnreordered)
{
    const CClipRegion r(CRect(10, 20, 30, 40));
    EXPECT_EQ(r.xmin, 10);
    EXPECT_EQ(r.ymax, 20);
    EXPECT_EQ(r.xmax, 30);
    EXPECT_EQ(r.ymin, 40);
    const CClipRegion empty;
    EXPECT_EQ(empty.xmin | empty.xmax | empty.ymin | empty.ymax, 0);
}

struct OutCodeCase {
    CPoint point;
    int code;
};

class OutCodeTable : public ::testing::TestWithParam<OutCodeCase> {};

TEST_P(OutCodeTable, PointOnAnEdgeCountsAsOutside)
{
    EXPECT_EQ(Square().OutCode(GetParam().point), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutCodeTable,
    ::testing::Values(OutCodeCase{{50, 50}, 0}, OutCodeCase{{100, 50}, CClipRegion::CODE_RIGHT},
                      OutCodeCase{{0, 50}, CClipRegion::CODE_LEFT}, OutCodeCase{{50, 100}, CClipRegion::CODE_ABOVE},
                      OutCodeCase{{50, 0}, CClipRegion::CODE_BELOW},
                      OutCodeCase{{100, 100}, CClipRegion::CODE_RIGHT | CClipRegion::CODE_ABOVE},
                      OutCodeCase{{-5, -5}, CClipRegion::CODE_LEFT | CClipRegion::CODE_BELOW}),
    [](const auto& info) {
        return CaseName(info.index, std::to_string(info.param.point.x) + " " + std::to_string(info.param.point.y));
    });

struct ClipLineCase {
    const char* what;
    CPoint p1, p2;
    bool visible;
    CPoint q1, q2; // the points afterwards
};

class ClipLineTable : public ::testing::TestWithParam<ClipLineCase> {};

TEST_P(ClipLineTable, CutsOrRejectsInOnePass)
{
    const ClipLineCase& k = GetParam();
    CPoint p1 = k.p1, p2 = k.p2;
    EXPECT_EQ(Square().ClipLine(p1, p2), k.visible) << k.what;
    EXPECT_EQ(p1, k.q1) << k.what;
    EXPECT_EQ(p2, k.q2) << k.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipLineTable,
    ::testing::Values(ClipLineCase{"inside", {10, 10}, {90, 90}, true, {10, 10}, {90, 90}},
                      ClipLineCase{"both right", {110, 10}, {120, 50}, false, {110, 10}, {120, 50}},
                      ClipLineCase{"both above", {10, 110}, {90, 150}, false, {10, 110}, {90, 150}},
                      ClipLineCase{"across", {-50, 50}, {150, 50}, true, {0, 50}, {100, 50}},
                      ClipLineCase{"end on ymax", {50, 50}, {50, 100}, true, {50, 50}, {50, 100}},
                      ClipLineCase{"out through the corner", {50, 50}, {150, 150}, true, {50, 50}, {100, 100}},
                      ClipLineCase{"in through the lower-left corner", {-50, -50}, {50, 50}, true, {0, 0}, {50, 50}},
                      ClipLineCase{"inside to the right", {50, 20}, {200, 20}, true, {50, 20}, {100, 20}},
                      // Above clipped first puts p1 at (120, 100), beyond the right edge as p2 is.
                      ClipLineCase{"passes outside the corner", {60, 160}, {160, 60}, false, {120, 100}, {160, 60}},
                      ClipLineCase{"below, spanning x", {-50, -10}, {150, -20}, false, {-50, -10}, {150, -20}}),
    [](const auto& info) { return CaseName(info.index, info.param.what); });

TEST(ClipRegion, OverlapIsStrictWithTopTheLargerY)
{
    const CClipRegion r = Square();
    EXPECT_TRUE(r.Overlaps(CRect(0, 100, 100, 0)));
    EXPECT_TRUE(r.Overlaps(CRect(99, 50, 200, 10)));
    EXPECT_FALSE(r.Overlaps(CRect(100, 50, 200, 10))); // touches the right edge only
    EXPECT_FALSE(r.Overlaps(CRect(10, 0, 50, -20)));   // touches the bottom edge only
    EXPECT_FALSE(r.Overlaps(CRect(10, 120, 50, 100)));
}

struct ClipRectCase {
    const char* what;
    CRect in;
    bool visible;
    CRect out;
};

class ClipRectTable : public ::testing::TestWithParam<ClipRectCase> {};

TEST_P(ClipRectTable, AcceptsOverlapsAndCutsTheRest)
{
    const ClipRectCase& k = GetParam();
    CRect r = k.in;
    EXPECT_EQ(Square().ClipRect(r), k.visible) << k.what;
    EXPECT_EQ(r, k.out) << k.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipRectTable,
    ::testing::Values(
        ClipRectCase{"overlapping, reaching far out", {-500, 500, 500, -500}, true, {-500, 500, 500, -500}},
        ClipRectCase{"wholly outside", {200, 50, 300, 10}, false, {200, 50, 300, 10}},
        ClipRectCase{"top smaller, strictly inside in y", {10, 20, 50, 80}, true, {10, 20, 50, 80}},
        ClipRectCase{"top smaller, beyond ymax", {10, 20, 50, 150}, true, {10, 20, 50, 100}},
        ClipRectCase{"top smaller, beyond both", {-30, -20, 50, 150}, true, {0, 0, 50, 100}},
        ClipRectCase{"corners in any order", {50, 20, 10, 150}, true, {10, 20, 50, 100}},
        ClipRectCase{"top smaller, wholly above", {10, 150, 50, 200}, false, {10, 150, 50, 200}},
        ClipRectCase{"empty intersection at the edge", {100, 20, 150, 150}, false, {100, 20, 150, 150}}),
    [](const auto& info) { return CaseName(info.index, info.param.what); });
