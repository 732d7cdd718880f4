// The paint sequence that the window, printing and export share: preparing a
// device context for the chart and drawing the processor shown.
#include "chart/ChartPainter.h"

#include "ChartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds a viewport from its four values. Visible areas are given y-up, so the bottom is the
// smaller number, as in CRect(0, 0, 500, -400).
ChartViewport Screen(int zoom, CPoint origin, CRect visible, int pixelSize)
{
    ChartViewport view;
    view.zoom = zoom;
    view.drawOrigin = origin;
    view.visible = visible;
    view.pixelSize = pixelSize;
    return view;
}

} // namespace

// The last argument says whether the processor is scheduled. With false the call must leave both
// the device and the chart alone, so the map mode, the clip region and the font stay as
// constructed.
TEST(PrepareChartDC, DoesNothingBeforeTheProcessorIsScheduled)
{
    CRecordingDC dc;
    CScheduleChart chart;
    // A marker no viewport here asks for: finding 777 afterwards proves the zoom was not written,
    // neither with 2000 nor with a default.
    chart.m_paint.m_nDrawZoom = 777;
    PrepareChartDC(chart, dc, Screen(2000, CPoint(1, 2), CRect(0, 0, 10, -10), 3), false, false);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(chart.m_paint.m_nDrawZoom, 777);
    EXPECT_EQ(chart.m_paint.m_TextFont.GetSafeHandle(), nullptr);
    EXPECT_EQ(chart.m_paint.m_ClipRegion.xmax, 0);
}

TEST(PrepareChartDC, ScreenTakesZoomOriginAndGrownVisibleArea)
{
    CRecordingDC dc;
    CScheduleChart chart;
    PrepareChartDC(chart, dc, Screen(2000, CPoint(10, 20), CRect(0, 0, 500, -400), 3), false, true);
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(chart.m_paint.m_nDrawZoom, 2000);
    EXPECT_EQ(chart.m_paint.m_ptDrawOrigin, CPoint(10, 20));
    // The visible area grows by the pixel size, 3, on all four sides. With y up, the top goes from
    // 0 to 3 and the bottom from -400 to -403.
    EXPECT_EQ(chart.m_paint.m_ClipRegion.xmin, -3);
    EXPECT_EQ(chart.m_paint.m_ClipRegion.xmax, 503);
    EXPECT_EQ(chart.m_paint.m_ClipRegion.ymax, 3);
    EXPECT_EQ(chart.m_paint.m_ClipRegion.ymin, -403);
    ASSERT_NE(chart.m_paint.m_TextFont.GetSafeHandle(), nullptr);
    // The font height follows the zoom: 59 at zoom 1000, so 118 at 2000.
    EXPECT_EQ(chart.m_paint.m_nFontHeight, 118);
    const LOGFONT& lf = chart.m_paint.m_TextFont.GetSafeHandle()->font;
    EXPECT_EQ(lf.lfHeight, 118);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfFaceName, "Arial");
}

// The font handle is kept between paints and replaced when the zoom gives another height. The test
// compares handles for the repeated paint and heights for the changed one, since a new font could
// be given any handle value.
TEST(PrepareChartDC, FontIsMadeAgainOnlyWhenItsHeightChanges)
{
    CRecordingDC dc;
    CScheduleChart chart;
    const ChartViewport actual = Screen(1000, CPoint(0, 2100), CRect(0, 0, 2960, -2100), 3);
    PrepareChartDC(chart, dc, actual, false, true);
    const HFONT first = chart.m_paint.m_TextFont.GetSafeHandle();
    EXPECT_EQ(chart.m_paint.m_nFontHeight, 59);
    PrepareChartDC(chart, dc, actual, false, true);
    EXPECT_EQ(chart.m_paint.m_TextFont.GetSafeHandle(), first);

    PrepareChartDC(chart, dc, Screen(2000, CPoint(0, 4200), CRect(0, 0, 100, -100), 3), false, true);
    EXPECT_EQ(chart.m_paint.m_nFontHeight, 118);
    EXPECT_EQ(chart.m_paint.m_TextFont.GetSafeHandle()->font.lfHeight, 118);
}

TEST(PrepareChartDC, PrintingPutsThePageAtActualSizeOnThePrintableArea)
{
    CRecordingDC printer(CSize(7016, 4961), 600, 600, true); // 297 x 210 mm
    CScheduleChart chart;
    // The viewport is deliberately far from what is expected: its zoom of 5000, origin (1, 1) and
    // tiny visible area must all be ignored when the fourth argument asks for printing.
    PrepareChartDC(chart, printer, Screen(5000, CPoint(1, 1), CRect(0, 0, 1, -1), 3), true, true);
    EXPECT_EQ(chart.m_paint.m_nDrawZoom, 1000);
    EXPECT_EQ(chart.m_paint.m_ptDrawOrigin, CPoint(0, 2100));
    EXPECT_EQ(chart.m_paint.m_ClipRegion.xmin, -3);
    // The page comes from the device: 7016 pixels at 600 per inch are about 2970 tenths of a
    // millimetre, and 4961 are about 2100. Growing by 3 then gives 2973 and -2103.
    EXPECT_EQ(chart.m_paint.m_ClipRegion.xmax, 2973);
    EXPECT_EQ(chart.m_paint.m_ClipRegion.ymax, 3);
    EXPECT_EQ(chart.m_paint.m_ClipRegion.ymin, -2103);
    EXPECT_EQ(chart.m_paint.m_nFontHeight, 59); // printing always uses 59
}

// Even when there is nothing to draw, the paint has to be closed: the printing flag, set here
// beforehand, is cleared and the chart lets go of its context.
TEST(DrawChart, WithoutScheduleOnlyEndsThePaint)
{
    ChartFixture f;
    f.AddChannels(2);
    f.chart.m_bPrinting = true;
    DrawChart(f.chart, f.dc(), false);
    EXPECT_TRUE(f.dc().m_calls.empty());
    EXPECT_FALSE(f.chart.m_bPrinting);
    EXPECT_EQ(f.chart.m_paint.m_pDC, nullptr);
}

TEST(DrawChart, RunsTheSequenceInOrder)
{
    ChartFixture f;
    f.SetFont(59);
    f.AddChannels(2, 20.0);
    // These events give the first row an execution from 0 to 5, so that there is a filled bar
    // whose place in the order can be checked.
    f.Channel(0).AddEvent(0, RELEASE);
    f.Channel(0).AddEvent(0, START);
    f.Channel(0).AddEvent(5, COMPLETE);
    f.chart.m_PlotLeft[0] = 0; // stale values are laid out again
    DrawChart(f.chart, f.dc(), true);
    EXPECT_EQ(f.chart.m_PlotLeft[0], 370);
    EXPECT_EQ(f.chart.m_paint.m_pDC, nullptr);

    const std::vector<DrawCall>& calls = f.dc().m_calls;
    // The outline of the page takes the first four calls, 0 to 3, so the frame of the plot begins
    // at index 4.
    ASSERT_GE(calls.size(), 8u);
    // Background: the page outline with the grey brush selected.
    EXPECT_EQ(calls[0].points[0], CPoint(0, 0));
    EXPECT_EQ(calls[0].points[1], CPoint(2960, 0));
    EXPECT_EQ(calls[0].brush.color, RGB(192, 192, 192));
    // Then the frame of the plot in the axis pen.
    EXPECT_EQ(calls[4].points[0], CPoint(370, 1750));
    EXPECT_EQ(calls[4].pen.color, RGB(0, 0, 0));

    // Gives the index of the first call that matches, or the number of calls if none does.
    auto firstIndex = [&](auto predicate) {
        return std::find_if(calls.begin(), calls.end(), predicate) - calls.begin();
    };
    // Searches from the back and turns the reverse position into a forward index. If nothing
    // matches, the result is -1.
    auto lastIndex = [&](auto predicate) {
        return calls.rend() - std::find_if(calls.rbegin(), calls.rend(), predicate) - 1;
    };
    // The kinds of text are told apart by position alone: axis labels by their y, row names and
    // headers by the x at which they start. A change to the layout therefore has to be followed
    // here.
    const auto isLabel = [](const DrawCall& c) { return c.kind == DrawCall::Text && c.points[0].y == 140; };
    const auto isGrid = [](const DrawCall& c) { return c.kind == DrawCall::Line && c.pen.penStyle == PS_DOT; };
    const auto isFill = [](const DrawCall& c) { return c.kind == DrawCall::FillRect; };
    const auto isName = [](const DrawCall& c) { return c.kind == DrawCall::Text && c.points[0].x == 37; };
    const auto isHeader = [](const DrawCall& c) { return c.kind == DrawCall::Text && c.points[0].x == 2461; };
    EXPECT_LT(lastIndex(isLabel), firstIndex(isGrid));
    EXPECT_LT(lastIndex(isGrid), firstIndex(isName));
    // First is compared with first, not last with first, so names of later rows may still come
    // after the bars of earlier ones.
    EXPECT_LT(firstIndex(isName), firstIndex(isFill));
    EXPECT_LT(lastIndex(isFill), firstIndex(isHeader));
    EXPECT_EQ(calls.back().text, "0"); // the last character of "Period=20"
}

TEST(RenderChartPage, ThePageFillsTheTopLeftOfTheDevice)
{
    CRecordingDC dc;
    ChartFixture f(&dc);
    f.AddChannels(3, 30.0);
    for (int i = 0; i < 3; ++i) {
        f.Channel(i).AddEvent(0, RELEASE);
        f.Channel(i).AddEvent(0, START);
        f.Channel(i).AddEvent(2.0 * (i + 1), COMPLETE);
        f.Channel(i).AddEvent(10.0, DEADLINE);
    }
    // The page is rendered at zoom 1000 with a pixel size of 3, so the font height is again 59.
    RenderChartPage(f.chart, dc, 1000, 3);
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(f.chart.m_paint.m_nFontHeight, 59);
    ASSERT_FALSE(dc.m_calls.empty());
    // Chart y 2100 (the page's top) is logical 0, chart y 0 is -2100.
    EXPECT_EQ(dc.m_calls[0].points[0], CPoint(0, -2100));
    for (const DrawCall& c : dc.m_calls) {
        for (const CPoint& p : c.points) {
            EXPECT_GE(p.x, 0);
            // Drawing may run up to 35 units past the right edge of the page; the other three
            // sides allow no excess.
            EXPECT_LE(p.x, 2960 + 35);
            EXPECT_LE(p.y, 0);
            EXPECT_GE(p.y, -2100);
        }
    }
    // The last row name is followed directly by the three headers, with no other text drawn in
    // between.
    EXPECT_NE(TextOf(dc).find("T2Period=10Period=20Period=30"), std::string::npos);
}
