// The schedule chart's chart-to-device primitives: conversions through the
// zoom and origin, and the clipped line, rectangle, text and fill.
#include "ChartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

struct ConversionCase {
    int zoom;
    CPoint origin;
    CPoint shift;
    CPoint in;
    CPoint out;
};

class ConversionTable : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTable, ScalesRoundsAndSubtractsTheOrigin)
{
    const ConversionCase& k = GetParam();
    CScheduleChart chart;
    chart.m_paint.m_nDrawZoom = k.zoom;
    chart.m_paint.m_ptDrawOrigin = k.origin;
    chart.m_paint.m_ptDrawShift = k.shift;
    EXPECT_EQ(chart.ToDeviceX(k.in.x), k.out.x);
    EXPECT_EQ(chart.ToDeviceY(k.in.y), k.out.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConversionTable,
    ::testing::Values(ConversionCase{1000, {0, 0}, {0, 0}, {123, -45}, {123, -45}},
                      ConversionCase{500, {0, 0}, {0, 0}, {3, -3}, {2, -2}}, // halves away from zero
                      ConversionCase{500, {0, 0}, {0, 0}, {4, 5}, {2, 3}},
                      ConversionCase{1000, {0, 2100}, {0, 0}, {0, 2100}, {0, 0}},
                      ConversionCase{1000, {0, 2100}, {0, 0}, {0, 0}, {0, -2100}},
                      ConversionCase{2000, {100, 4200}, {0, 0}, {2960, 2100}, {5820, 0}},
                      ConversionCase{1000, {0, 0}, {5, -5}, {10, 10}, {15, 5}},
                      ConversionCase{1022611, {0, 0}, {0, 0}, {2960, 2100}, {3026929, 2147483}}));

namespace {

// Identity mapping, clip region x 0 to 1000, y -1000 to 1000; characters 3
// wide and 5 high.
class Primitives : public ::testing::Test {
protected:
    Primitives()
    {
        f.SetFont(5);
        f.dc().SelectObject(f.chart.m_paint.m_TextFont.GetSafeHandle()); // DrawString uses the selected font
        f.chart.m_paint.m_ClipRegion = CClipRegion(CRect(0, 1000, 1000, -1000));
    }
    ~Primitives() override { f.dc().SelectObject(GetStockObject(SYSTEM_FONT)); }
    ChartFixture f;
    CRecordingDC& dc() { return f.dc(); }
};

std::vector<int> TextXs(const CRecordingDC& dc)
{
    std::vector<int> xs;
    for (const DrawCall& c : CallsOfKind(dc, DrawCall::Text))
        xs.push_back(c.points[0].x);
    return xs;
}

} // namespace

TEST_F(Primitives, StringIsDrawnCharacterByCharacter)
{
    f.chart.DrawString(100, 50, "abc", 0);
    const std::vector<DrawCall> texts = CallsOfKind(dc(), DrawCall::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "a");
    EXPECT_EQ(texts[2].text, "c");
    EXPECT_EQ(TextXs(dc()), (std::vector<int>{100, 103, 106}));
    EXPECT_EQ(texts[0].points[0].y, 50);
}

TEST_F(Primitives, StringStopsBeforeTheXLimit)
{
    // Boxes start at 321, 324, 327, 330, 333, 336.
    f.chart.DrawString(321, 50, "abcdef", 333);
    EXPECT_EQ(TextOf(dc()), "abcd");
    EXPECT_EQ(TextXs(dc()).back(), 330);

    for (int noLimit : {0, 1}) {
        dc().m_calls.clear();
        f.chart.DrawString(321, 50, "abcdef", noLimit);
        EXPECT_EQ(TextOf(dc()), "abcdef") << noLimit;
    }
}

TEST_F(Primitives, StringLimitIsConvertedLikeThePosition)
{
    f.chart.m_paint.m_nDrawZoom = 2000;
    f.chart.DrawString(100, 50, "abcdef", 106); // device 200, limit 212: boxes 200 ... 215
    EXPECT_EQ(TextOf(dc()), "abcd");
}

TEST_F(Primitives, StringDrawsOnlyCharactersThatOverlapTheVisibleArea)
{
    // Boxes -9, -6, -3 end at or before x 0 and are not drawn.
    f.chart.DrawString(-9, 50, "abcdef", 0);
    EXPECT_EQ(TextOf(dc()), "def");
    dc().m_calls.clear();
    // A text whose boxes (from y 1003 down to 998) reach into the area is drawn.
    f.chart.DrawString(10, 1003, "ab", 0);
    EXPECT_EQ(TextOf(dc()), "ab");
    dc().m_calls.clear();
    f.chart.DrawString(10, 1005, "ab", 0); // box 1005 to 1000: touches only
    EXPECT_EQ(TextOf(dc()), "");
}

TEST_F(Primitives, StringKeepsDeviceCoordinatesWithin16Bits)
{
    f.chart.m_paint.m_ClipRegion = CClipRegion(CRect(-100000, 1000, 100000, -1000));
    f.chart.DrawString(32766, 50, "abc", 0); // the second box starts at 32769: stop
    EXPECT_EQ(TextOf(dc()), "a");
    dc().m_calls.clear();
    f.chart.DrawString(-32770, 50, "abc", 0); // the first box starts below -32768
    EXPECT_EQ(TextXs(dc()), (std::vector<int>{-32767, -32764}));
}

TEST_F(Primitives, LineIsCutAtTheVisibleEdge)
{
    f.chart.DrawLine(500, 0, 1500, 0, RGB(1, 2, 3));
    f.chart.DrawLine(1100, 0, 1500, 0, RGB(1, 2, 3));
    const std::vector<DrawCall> lines = CallsOfKind(dc(), DrawCall::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points[0], CPoint(500, 0));
    EXPECT_EQ(lines[0].points[1], CPoint(1000, 0));
    EXPECT_EQ(lines[0].pen.color, RGB(1, 2, 3));
    EXPECT_EQ(lines[0].pen.penWidth, 0);
    EXPECT_NE(dc().GetCurrentPen()->color, RGB(1, 2, 3));
}

TEST_F(Primitives, LineIsScaledAndMovedBeforeClipping)
{
    f.chart.m_paint.m_nDrawZoom = 500;
    f.chart.m_paint.m_ptDrawOrigin = CPoint(100, -200);
    f.chart.DrawLine(400, 0, 800, 400, CLR_CURRENT);
    EXPECT_EQ(LinesOf(dc()), (std::vector<Segment>{{{100, 200}, {300, 400}}}));
}

TEST_F(Primitives, RectangleEdgesInEitherOrder)
{
    f.chart.DrawRect(CRect(10, 20, 30, 40), CLR_CURRENT);
    const std::vector<Segment> downUp = LinesOf(dc());
    dc().m_calls.clear();
    f.chart.DrawRect(CRect(10, 40, 30, 20), CLR_CURRENT);
    const std::vector<Segment> upDown = LinesOf(dc());
    EXPECT_EQ(downUp,
              (std::vector<Segment>{
                  {{10, 20}, {30, 20}}, {{30, 20}, {30, 40}}, {{30, 40}, {10, 40}}, {{10, 40}, {10, 20}}}));
    ASSERT_EQ(upDown.size(), 4u);
    // The same four edges, each drawn once.
    for (const Segment& s : upDown) {
        const bool found = std::count(downUp.begin(), downUp.end(), s)
            + std::count(downUp.begin(), downUp.end(), Segment{s.to, s.from});
        EXPECT_TRUE(found);
    }
    EXPECT_TRUE(CallsOfKind(dc(), DrawCall::FillRect).empty()); // nothing is filled
}

TEST_F(Primitives, FillWithMinusOneUsesTheSelectedBrush)
{
    HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
    HGDIOBJ previous = dc().SelectObject(brush);
    f.chart.FillArea(10, 20, 30, 40, CLR_CURRENT);
    f.chart.FillArea(10, 20, 30, 40, RGB(1, 1, 1));
    const std::vector<DrawCall> fills = CallsOfKind(dc(), DrawCall::FillRect);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].brush.color, RGB(7, 8, 9));
    EXPECT_EQ(fills[0].rect, CRect(10, 20, 30, 40));
    EXPECT_EQ(fills[1].brush.color, RGB(1, 1, 1));
    EXPECT_EQ(dc().GetCurrentBrush(), brush);
    dc().SelectObject(previous);
    DeleteObject(brush);
}

TEST_F(Primitives, FillIsCutToTheVisibleArea)
{
    f.chart.FillArea(900, 500, 1200, 1500, RGB(1, 1, 1)); // top smaller, beyond the right and the top
    f.chart.FillArea(2000, 0, 3000, 10, RGB(1, 1, 1));    // wholly outside
    const std::vector<DrawCall> fills = CallsOfKind(dc(), DrawCall::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, CRect(900, 500, 1000, 1000));
}

TEST_F(Primitives, FillReachingIntoTheVisibleAreaIsDrawnWhateverItsLeftEdge)
{
    // At high zoom a long bar begins far to the left of the window: the part
    // in sight is filled, cut to the visible area first.
    f.chart.FillArea(-40000, 0, 10, 10, RGB(1, 1, 1));
    f.chart.FillArea(-3000000, 900, 3000000, -900, RGB(2, 2, 2));
    f.chart.FillArea(500, 10, -40000, 0, RGB(3, 3, 3)); // given right to left: cut, then normalised
    const std::vector<DrawCall> fills = CallsOfKind(dc(), DrawCall::FillRect);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].rect, CRect(0, 0, 10, 10));
    EXPECT_EQ(fills[1].rect, CRect(0, 900, 1000, -900));
    EXPECT_EQ(fills[2].rect, CRect(0, 0, 500, 10));
}

TEST_F(Primitives, FillWhoseVisiblePartIsBeyond16BitsIsLeftOut)
{
    // Only a visible area wider than 16 bits leaves a part the device cannot take.
    f.chart.m_paint.m_ClipRegion = CClipRegion(CRect(-100000, 1000, 100000, -1000));
    f.chart.FillArea(40000, 0, 40010, 10, RGB(1, 1, 1));
    f.chart.FillArea(-40000, 0, 10, 10, RGB(1, 1, 1));
    f.chart.FillArea(32767, 0, 32800, 10, RGB(1, 1, 1));
    const std::vector<DrawCall> fills = CallsOfKind(dc(), DrawCall::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect.left, 32767);
}

TEST_F(Primitives, LineCrossingTheWindowAtTheLargestZoomIsDrawn)
{
    // Chart x 0 to 2960 at 1022611 per mille spans about 3 million device
    // units; the window sees 0 to 1000 of it around device x 1.5 million.
    f.chart.m_paint.m_nDrawZoom = 1022611;
    f.chart.m_paint.m_ptDrawOrigin = CPoint(1500000, 0);
    f.chart.DrawLine(0, 0, 2960, 0, RGB(1, 1, 1));
    f.chart.FillArea(0, 0, 2960, 1, RGB(1, 1, 1));
    const std::vector<Segment> lines = LinesOf(dc());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (Segment{{0, 0}, {1000, 0}}));
    const std::vector<DrawCall> fills = CallsOfKind(dc(), DrawCall::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, CRect(0, 0, 1000, 1000));
}
