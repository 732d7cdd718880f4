// The drawing toolkit: aligned text, boxes, lines, circles, titles, border
// and the default legend entry.
#include "CaseName.h"
#include "ChartTestSupport.h"

#include <gtest/gtest.h>

struct AlignCase {
    int h, v, angle;
    CPoint drawnAt;
};

class TextOutAlignedTable : public ::testing::TestWithParam<AlignCase> {};

// A text 40 wide and 10 high with its reference point at (100, 50).
TEST_P(TextOutAlignedTable, MovesTheReferencePoint)
{
    const AlignCase& k = GetParam();
    FixedExtentDC dc;
    ChartFixture f(&dc);
    f.chart.SetTextAlignment(k.h, k.v);
    f.chart.TextOutAligned(100, 50, k.angle, "text");
    const std::vector<DrawCall> texts = CallsOfKind(dc, DrawCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], k.drawnAt) << k.h << "," << k.v << " at " << k.angle;
    EXPECT_EQ(texts[0].text, "text");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextOutAlignedTable,
    ::testing::Values(AlignCase{0, 0, 0, {100, 50}}, AlignCase{1, 1, 0, {80, 45}}, AlignCase{2, 0, 0, {60, 50}},
                      AlignCase{1, 0, 90, {100, 70}}, // the half width runs along the turned baseline
                      AlignCase{0, 2, 0, {100, 40}},
                      AlignCase{3, 1, 0, {100, 40}}, // codes outside 0 to 2 act as (0, 2)
                      AlignCase{1, -1, 0, {100, 40}}),
    [](const auto& info) {
        const AlignCase& k = info.param;
        return CaseName(info.index,
                        "h" + std::to_string(k.h) + " v" + std::to_string(k.v) + " angle" + std::to_string(k.angle));
    });

TEST(TextOutAligned, DrawsLeftTopAndRestoresTheAlignment)
{
    FixedExtentDC dc;
    ChartFixture f(&dc);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    f.chart.SetTextAlignment(1, 1);
    f.chart.TextOutAligned(0, 0, 0, "x");
    EXPECT_EQ(CallsOfKind(dc, DrawCall::Text).at(0).textAlign, TA_LEFT | TA_TOP);
    EXPECT_EQ(dc.GetTextAlign(), TA_CENTER | TA_BOTTOM);
}

TEST(DrawingToolkit, BoxIsOnePathRoundTheCorners)
{
    ChartFixture f;
    f.chart.DrawBox(10, 20, 30, 40, RGB(1, 2, 3));
    const std::vector<Segment> expected = {
        {{10, 20}, {10, 40}}, {{10, 40}, {30, 40}}, {{30, 40}, {30, 20}}, {{30, 20}, {10, 20}}};
    EXPECT_EQ(LinesOf(f.dc()), expected);
    for (const DrawCall& c : f.dc().m_calls)
        EXPECT_EQ(c.pen.color, RGB(1, 2, 3));
    EXPECT_NE(f.dc().GetCurrentPen()->color, RGB(1, 2, 3)); // the previous pen is back
}

TEST(DrawingToolkit, ColourMinusOneUsesWhatIsSelected)
{
    ChartFixture f;
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(9, 9, 9));
    HBRUSH brush = CreateSolidBrush(RGB(7, 7, 7));
    f.dc().SelectObject(pen);
    f.dc().SelectObject(brush);
    f.chart.DrawTickLine(1, 2, 3, 4, CLR_CURRENT);
    f.chart.FillBox(1, 2, 3, 4, CLR_CURRENT);
    f.chart.FillBox(1, 2, 3, 4, RGB(5, 5, 5));
    const std::vector<DrawCall>& calls = f.dc().m_calls;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].pen.color, RGB(9, 9, 9));
    EXPECT_EQ(calls[0].points[0], CPoint(1, 2));
    EXPECT_EQ(calls[0].points[1], CPoint(3, 4));
    EXPECT_EQ(calls[1].brush.color, RGB(7, 7, 7));
    EXPECT_EQ(calls[1].rect, CRect(1, 2, 3, 4));
    EXPECT_EQ(calls[2].brush.color, RGB(5, 5, 5));
    EXPECT_EQ(f.dc().GetCurrentBrush(), brush);
    EXPECT_EQ(f.dc().GetCurrentPen(), pen);
    f.dc().SelectObject(GetStockObject(BLACK_PEN));
    f.dc().SelectObject(GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(DrawingToolkit, CircleAndDiscOverTheSquareAroundTheCentre)
{
    ChartFixture f;
    f.chart.DrawCircle(50, 60, 10);
    f.chart.DrawDisc(50, 60, 10);
    const std::vector<DrawCall>& calls = f.dc().m_calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, DrawCall::Arc);
    EXPECT_EQ(calls[0].rect, CRect(40, 50, 60, 70));
    EXPECT_EQ(calls[0].points[0], CPoint(50, 70));
    EXPECT_EQ(calls[0].points[1], CPoint(50, 70));
    EXPECT_EQ(calls[1].kind, DrawCall::Ellipse);
    EXPECT_EQ(calls[1].rect, CRect(40, 50, 60, 70));
}

TEST(DrawingToolkit, BorderFourUnitsInsideOrFourPrintScales)
{
    ChartFixture f;
    f.chart.LayoutPlot(0, CRect(0, 0, 800, 600));
    f.chart.DrawBorder(RGB(10, 20, 30), 3);
    std::vector<DrawCall> lines = CallsOfKind(f.dc(), DrawCall::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].points[0], CPoint(4, -4));
    EXPECT_EQ(lines[0].points[1], CPoint(796, -4));
    EXPECT_EQ(lines[0].pen.penWidth, 3);
    EXPECT_EQ(lines[0].pen.color, RGB(10, 20, 30));

    f.dc().m_calls.clear();
    f.chart.m_bPrinting = true;
    f.chart.m_nPrintScale = 8;
    f.chart.DrawBorder(RGB(10, 20, 30), 3);
    lines = CallsOfKind(f.dc(), DrawCall::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].points[0], CPoint(32, -32));
}

TEST(DrawingToolkit, TitleIsShadowedOneUnitLower)
{
    FixedExtentDC dc;
    ChartFixture f(&dc);
    f.SetFont(10);
    f.chart.m_TitleColor = RGB(200, 0, 0);
    f.chart.LayoutPlot(0, CRect(0, 0, 800, 600));
    f.chart.DrawTitle("Title", 0);
    const std::vector<DrawCall> texts = CallsOfKind(dc, DrawCall::Text);
    ASSERT_EQ(texts.size(), 2u);
    // Centred at x 375, middle at y (0 + 500) div 2; the shadow first, in black.
    EXPECT_EQ(texts[0].points[0], CPoint(355, 246));
    EXPECT_EQ(texts[0].textColor, RGB(0, 0, 0));
    EXPECT_EQ(texts[1].points[0], CPoint(355, 245));
    EXPECT_EQ(texts[1].textColor, RGB(200, 0, 0));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

TEST(DrawingToolkit, VerticalTitleBesideThePlot)
{
    ChartFixture f;
    f.SetFont(10);
    f.chart.LayoutPlot(0, CRect(0, 0, 800, 600));
    f.chart.DrawVerticalTitle(0, "L", 0);
    f.chart.DrawVerticalTitle(0, "R", 1);
    const std::vector<DrawCall> texts = CallsOfKind(f.dc(), DrawCall::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].points[0], CPoint(33, 280));       // 0 + 100 div 3
    EXPECT_EQ(texts[1].points[0], CPoint(800 - 50, 280)); // 800 - 150 div 3
}

TEST(DrawingToolkit, TextOperationsWithoutFontLeaveTheContextAlone)
{
    ChartFixture f;
    f.chart.LayoutPlot(0, CRect(0, 0, 800, 600));
    const int mode = f.dc().GetBkMode();
    const COLORREF colour = f.dc().GetTextColor();
    f.chart.DrawTitle("x", 0);
    f.chart.DrawVerticalTitle(0, "x", 0);
    f.chart.DrawLegendEntry(RGB(1, 1, 1), 0, "x");
    EXPECT_TRUE(f.dc().m_calls.empty());
    EXPECT_EQ(f.dc().GetBkMode(), mode);
    EXPECT_EQ(f.dc().GetTextColor(), colour);
}

TEST(DrawingToolkit, LegendEntryRightOfThePlot)
{
    ChartFixture f;
    f.SetFont(10);
    f.chart.LayoutPlot(0, CRect(0, 0, 800, 600)); // plot right 650, 550 x 440
    f.chart.DrawLegendEntry(RGB(0, 128, 0), 0, "a");
    f.chart.DrawLegendEntry(RGB(0, 128, 0), 1, "b");

    // d = 150 div 20 + 1 = 8; rows 440 div 25 = 17 apart times 1.5.
    EXPECT_EQ(LinesOf(f.dc()), (std::vector<Segment>{{{666, 500}, {698, 500}}, {{666, 525}, {698, 525}}}));
    const std::vector<DrawCall> texts = CallsOfKind(f.dc(), DrawCall::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].points[0], CPoint(706, 500));
    EXPECT_EQ(texts[1].points[0], CPoint(706, 525));
    EXPECT_EQ(texts[0].textColor, RGB(0, 128, 0));
}
