// Layout of the chart base: chart rectangle, margins, plot area, data units,
// print mode and background.
#include "CaseName.h"
#include "ChartTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One row of the layout table: the inputs are the area, the legend switch and the position as
// fractions of the area, and the rest is the expected result. The text also names the test case.
struct LayoutExpectation {
    const char* what;
    CRect area;
    bool legend;
    PlotPosition position;
    CRect chartRect;
    int leftMargin, topMargin, rightMargin, bottomMargin;
    CRect plotArea; // left, top, right, bottom as stored in m_PlotArea
};

} // namespace

// Runs the same layout check over the table. Plot 3 is used instead of 0, so values stored under
// the wrong index would show up.
class LayoutTable : public ::testing::TestWithParam<LayoutExpectation> {};

TEST_P(LayoutTable, MarginsAndPlotArea)
{
    const LayoutExpectation& k = GetParam();
    CScheduleChart chart;
    chart.ShowLegend(k.legend);
    chart.SetPosition(k.position.left, k.position.top, k.position.right, k.position.bottom);
    chart.SetScale(3, 0.0, 0.0, 100.0, 30.0);
    chart.LayoutPlot(3, k.area);

    EXPECT_EQ(chart.GetChartRect(), k.chartRect) << k.what;
    EXPECT_EQ(chart.m_nLeftMargin, k.leftMargin) << k.what;
    EXPECT_EQ(chart.m_nTopMargin, k.topMargin) << k.what;
    EXPECT_EQ(chart.m_nRightMargin, k.rightMargin) << k.what;
    EXPECT_EQ(chart.m_nBottomMargin, k.bottomMargin) << k.what;
    EXPECT_EQ(chart.m_PlotArea, k.plotArea) << k.what;
    // The plot area is held twice, as one rectangle and in arrays with an entry per plot. Both
    // must agree, and width and height must match the edges.
    EXPECT_EQ(chart.m_PlotLeft[3], k.plotArea.left);
    EXPECT_EQ(chart.m_PlotTop[3], k.plotArea.top);
    EXPECT_EQ(chart.m_PlotRight[3], k.plotArea.right);
    EXPECT_EQ(chart.m_PlotBottom[3], k.plotArea.bottom);
    EXPECT_EQ(chart.m_PlotWidth[3], k.plotArea.right - k.plotArea.left);
    EXPECT_EQ(chart.m_PlotHeight[3], k.plotArea.bottom - k.plotArea.top);
}

// Margins are whole-number divisions of the chart rectangle: width div 8 at left and right, height
// div 10 at the top and div 6 at the bottom. With the legend on, the right edge moves in by one
// and a half margins. For "position", fractions 0.1 to 0.9 of 1000 x 500 give a rectangle of 800 x
// 400, hence margins 100, 40, 100 and 66. The plot's right edge is 900 - 150 = 750 and its bottom
// 450 - 66 = 384. In "tiny area" all the divisions give 0, so the plot fills the area.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTable,
    ::testing::Values(
        LayoutExpectation{"legend on",
                          {0, 0, 800, 600},
                          true,
                          {0, 0, 1, 1},
                          {0, 0, 800, 600},
                          100,
                          60,
                          100,
                          100,
                          {100, 60, 650, 500}},
        LayoutExpectation{"legend off",
                          {0, 0, 800, 600},
                          false,
                          {0, 0, 1, 1},
                          {0, 0, 800, 600},
                          100,
                          60,
                          100,
                          100,
                          {100, 60, 700, 500}},
        LayoutExpectation{"tiny area", {0, 0, 7, 5}, true, {0, 0, 1, 1}, {0, 0, 7, 5}, 0, 0, 0, 0, {0, 0, 7, 5}},
        // A right margin of 1 with the legend on: (1 * 3) div 2 = 1.
        LayoutExpectation{
            "right margin 1", {0, 0, 8, 10}, true, {0, 0, 1, 1}, {0, 0, 8, 10}, 1, 1, 1, 1, {1, 1, 7, 9}},
        LayoutExpectation{"position",
                          {0, 0, 1000, 500},
                          true,
                          {0.1, 0.1, 0.9, 0.9},
                          {100, 50, 900, 450},
                          100,
                          40,
                          100,
                          66,
                          {200, 90, 750, 384}},
        LayoutExpectation{"window page",
                          {0, 0, 2960, 2100},
                          true,
                          {0, 0, 1, 1},
                          {0, 0, 2960, 2100},
                          370,
                          210,
                          370,
                          350,
                          {370, 210, 2405, 1750}}),
    [](const auto& info) { return CaseName(info.index, info.param.what); });

// Units are data per device unit, not the reverse. The plot is 550 wide and 440 high here, so a y
// range of 880 gives 880 / 440 = 2, and time 275 lands 275 to the right of the plot's left edge.
TEST(PlotLayout, UnitsFollowTheDataRanges)
{
    CScheduleChart chart;
    chart.SetScale(0, 0.0, 0.0, 550.0, 880.0);
    chart.LayoutPlot(0, CRect(0, 0, 800, 600));
    EXPECT_DOUBLE_EQ(chart.m_DataScale[0].xunit, 1.0);
    EXPECT_DOUBLE_EQ(chart.m_DataScale[0].yunit, 2.0);
    EXPECT_DOUBLE_EQ(chart.TimeToX(0, 275.0), chart.m_PlotLeft[0] + 275.0);
}

// A y range needs its maximum above its minimum, since the scale is divided over it. Both an equal
// pair, 0 and 0, and a reversed one, 5 and 1, are refused.
TEST(PlotLayout, SetScaleRefusesAnEmptyYRange)
{
    CScheduleChart chart;
    ASSERT_TRUE(chart.SetScale(0, 1.0, 2.0, 3.0, 4.0));
    EXPECT_FALSE(chart.SetScale(0, 0.0, 0.0, 100.0, 0.0));
    EXPECT_FALSE(chart.SetScale(0, 0.0, 5.0, 100.0, 1.0));
    // A refused call changes nothing, not even the x range, although the x values offered were
    // usable. The range accepted before stays in force.
    EXPECT_DOUBLE_EQ(chart.m_DataScale[0].xmin, 1.0);
    EXPECT_DOUBLE_EQ(chart.m_DataScale[0].ymin, 2.0);
    EXPECT_DOUBLE_EQ(chart.m_DataScale[0].xmax, 3.0);
    EXPECT_DOUBLE_EQ(chart.m_DataScale[0].ymax, 4.0);
    EXPECT_TRUE(chart.SetScale(0, 0.0, 0.0, 100.0, 120.0));
    EXPECT_DOUBLE_EQ(chart.m_DataScale[0].xmax, 100.0);
    EXPECT_DOUBLE_EQ(chart.m_DataScale[0].ymax, 120.0);
}

TEST(PlotLayout, PrintModeScalesByThePrinterResolution)
{
    CRecordingDC printer(CSize(4000, 3000), 600, 600, true);
    CScheduleChart chart;
    chart.SetScale(0, 0.0, 0.0, 10.0, 30.0);
    chart.EnterPrintMode(&printer, CRect(0, 0, 28000, 21000));
    EXPECT_TRUE(chart.m_bPrinting);
    // The sum of the sides of the rectangle, 28000 + 21000, is divided by the sum of the printer's
    // sides, 4000 + 3000.
    EXPECT_EQ(chart.m_nPrintScale, 7); // 49000 div 7000
    EXPECT_EQ(chart.GetChartRect(), CRect(0, 0, 28000, 21000));

    chart.EndDraw(&printer);
    EXPECT_FALSE(chart.m_bPrinting);
}

TEST(PlotLayout, EndDrawEndsThePaint)
{
    CRecordingDC dc;
    CScheduleChart chart;
    // Sets the context by hand, as if a paint were under way, so that there is something for
    // EndDraw to clear.
    chart.m_paint.m_pDC = &dc;
    chart.EndDraw(&dc);
    EXPECT_FALSE(chart.m_bPrinting);
    EXPECT_EQ(chart.m_paint.m_pDC, nullptr); // nothing can draw through a finished paint's context
}

TEST(PlotLayout, BackgroundOutlinesTheChartWithTheBackgroundBrushSelected)
{
    ChartFixture f;
    f.AddChannels(1);
    HBRUSH before = f.dc().GetCurrentBrush();
    // A null rectangle means the chart's own, here the whole page of 2960 x 2100. The outline runs
    // round the four corners and returns to its start.
    f.chart.DrawBackground(nullptr);

    const std::vector<Segment> expected = {
        {{0, 0}, {2960, 0}}, {{2960, 0}, {2960, 2100}}, {{2960, 2100}, {0, 2100}}, {{0, 2100}, {0, 0}}};
    EXPECT_EQ(LinesOf(f.dc()), expected);
    for (const DrawCall& c : f.dc().m_calls)
        EXPECT_EQ(c.brush.color, RGB(192, 192, 192));
    // The background brush is selected just for the outline, and the one selected before must be
    // back afterwards.
    EXPECT_EQ(f.dc().GetCurrentBrush(), before);

    // Forget the first outline, so that the front line looked at next belongs to the rectangle
    // passed in.
    f.dc().m_calls.clear();
    const CRect other(10, 20, 30, 40);
    f.chart.DrawBackground(&other);
    EXPECT_EQ(LinesOf(f.dc()).front(), (Segment{{10, 20}, {30, 20}}));
}
