// The chart's row map: a chart that shows only some of its channels draws
// each shown row as a chart holding just those channels, with the event lists
// of the whole set's schedule, would draw it; and not as the schedule of the
// shown channels alone would. The fixed marker size keeps a marker's pixels
// whatever the zoom.
#include "chart/ChartPainter.h"
#include "chart/RealTimePlot.h"
#include "platform/MulDiv.h"
#include "platform/QtPainterDC.h"

#include "CaseName.h"
#include "ChartTestSupport.h"
#include "RecordingUi.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The whole page at zoom on a 96 dpi image, as the export paints it; the
// markers at a fixed size in pixels when markerPixels > 0.
QImage RowMapPageImage(CScheduleChart& chart, int zoom, int markerPixels = 0)
{
    const int width = MulDiv(MulDiv(chart.m_sizePage.cx, zoom, 1000), 96, 254);
    const int height = MulDiv(MulDiv(chart.m_sizePage.cy, zoom, 1000), 96, 254);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        CQtPainterDC dc(&painter);
        ChartViewport view;
        view.zoom = zoom;
        view.drawOrigin = CPoint(0, MulDiv(chart.m_sizePage.cy, zoom, 1000));
        view.visible = CRect(0, 0, MulDiv(chart.m_sizePage.cx, zoom, 1000), -view.drawOrigin.y);
        view.pixelSize = kPixelSize;
        view.markerPixels = markerPixels;
        view.rowMap = true;
        PrepareChartDC(chart, dc, view, false, true);
        DrawChart(chart, dc, true);
    }
    painter.end();
    return image;
}

// A chart of the given channels of full, their lists copied event by event
// and the time range set as full's: nothing is scheduled again.
void RowMapCopyRows(const CScheduleChart& full, const std::vector<int>& rows, CScheduleChart& copy)
{
    for (int c : rows) {
        const CTaskChannel& from = *full.m_TaskScreens.GetAt(0, c);
        copy.AddTask(0, from.m_name.GetString(), from.m_priority, from.m_period, from.m_deadline, from.m_computation,
                     from.m_start);
        CTaskChannel& to = *copy.m_TaskScreens.GetAt(0, copy.GetTaskCount(0) - 1);
        for (int e = 0; e < from.GetEventCount(); ++e)
            to.AddEvent(from.GetEvent(e).time, from.GetEvent(e).kind);
    }
    const DataScale& s = full.m_DataScale[0];
    copy.SetScale(0, s.xmin, s.ymin, s.xmax, s.ymax);
    copy.ShowLegend(true);
}

struct RowMapCase {
    const char* name;
    std::vector<int> rows;
    int zoom;
};

class RowMapPixels : public ::testing::TestWithParam<RowMapCase> {};

TEST_P(RowMapPixels, ShownRowsAreThoseOfTheWholeSchedule)
{
    RecordingUi quiet;
    CScheduleChart mapped;
    ASSERT_TRUE(ScheduleOverloadedSet(mapped, 1, 0.3));
    ASSERT_TRUE(mapped.SetRowMap(0, GetParam().rows));
    CScheduleChart copy;
    RowMapCopyRows(mapped, GetParam().rows, copy);
    const QImage shown = RowMapPageImage(mapped, GetParam().zoom);
    EXPECT_EQ(FirstPixelApart(shown, RowMapPageImage(copy, GetParam().zoom)), "none");

    // The same channels scheduled by themselves are preempted otherwise.
    CScheduleChart alone;
    for (int c : GetParam().rows) {
        const CTaskChannel& from = *mapped.m_TaskScreens.GetAt(0, c);
        alone.AddTask(0, from.m_name.GetString(), 0, from.m_period, from.m_deadline, from.m_computation, 0.0);
    }
    alone.m_TaskScreens.Sort(0, 1);
    ASSERT_TRUE(alone.Schedule(0, 0.0));
    alone.SetScale(0, 0.0, 0.0, mapped.m_DataScale[0].xmax, mapped.m_DataScale[0].ymax);
    EXPECT_NE(FirstPixelApart(shown, RowMapPageImage(alone, GetParam().zoom)), "none");
}

INSTANTIATE_TEST_SUITE_P(Rows, RowMapPixels,
                         ::testing::Values(RowMapCase{"MidLongLast", {1, 3, 4}, 1000},
                                           RowMapCase{"SlowAndLastZoomed", {2, 4}, 2500},
                                           RowMapCase{"LastAboveMid", {4, 1}, 1000}),
                         [](const ::testing::TestParamInfo<RowMapCase>& info) {
                             return CaseName(info.index, info.param.name);
                         });

TEST(RowMap, EmptyAndIdentityMapsDrawAsTheChart)
{
    RecordingUi quiet;
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 1, 0.3));
    const QImage plain = RowMapPageImage(chart, 1500);
    ASSERT_TRUE(chart.SetRowMap(0, {0, 1, 2, 3, 4}));
    EXPECT_EQ(FirstPixelApart(RowMapPageImage(chart, 1500), plain), "none");
    ASSERT_TRUE(chart.SetRowMap(0, {}));
    EXPECT_EQ(chart.RowCount(0), 5);
    EXPECT_EQ(FirstPixelApart(RowMapPageImage(chart, 1500), plain), "none");
}

TEST(RowMap, TheWholePageAndPrintingKeepEveryRow)
{
    RecordingUi quiet;
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 1, 0.3));
    const QImage plain = RowMapPageImage(chart, 1000);
    ASSERT_TRUE(chart.SetRowMap(0, {1, 3}));
    ASSERT_NE(FirstPixelApart(RowMapPageImage(chart, 1000), plain), "none");
    // The page as the export renders it.
    QImage page(plain.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        CQtPainterDC dc(&painter);
        RenderChartPage(chart, dc, 1000, kPixelSize);
    }
    EXPECT_EQ(FirstPixelApart(page, plain), "none");
    EXPECT_EQ(chart.RowCount(0), 5) << "until the window paints again";
    // A printing paint of the window, which asks for the map, does not take it.
    CRecordingDC printer;
    ChartViewport view;
    view.rowMap = true;
    PrepareChartDC(chart, printer, view, true, true);
    EXPECT_FALSE(chart.m_paint.m_bRowMap);
    view.rowMap = true;
    PrepareChartDC(chart, printer, view, false, true);
    EXPECT_EQ(chart.RowCount(0), 2);
}

TEST(RowMap, RefusesChannelsTheChartHasNotAndRepeats)
{
    RecordingUi quiet;
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 1, 0.3));
    ASSERT_TRUE(chart.SetRowMap(0, {3, 0}));
    for (const std::vector<int>& bad : {std::vector<int>{5}, std::vector<int>{-1}, std::vector<int>{1, 1}}) {
        EXPECT_FALSE(chart.SetRowMap(0, bad));
        EXPECT_EQ(chart.RowMap(0), (std::vector<int>{3, 0})) << "the map stays as it was";
    }
    EXPECT_EQ(chart.RowCount(0), 2);
    EXPECT_EQ(chart.RowChannel(0, 0), chart.m_TaskScreens.GetAt(0, 3));
    EXPECT_EQ(chart.RowChannel(0, 1), chart.m_TaskScreens.GetAt(0, 0));
}

// How wide in pixels the release marker's red is that lies within 100 pixels
// of column x, between the image rows top and bottom.
int FixedMarkerWidth(const QImage& image, int x, int top, int bottom)
{
    int first = image.width(), last = -1;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
        for (int c = std::max(0, x - 100); c < std::min(image.width(), x + 100); ++c)
            if ((image.pixel(c, y) & 0xFFFFFF) == 0xC80000) {
                first = std::min(first, c);
                last = std::max(last, c);
            }
    return last < 0 ? 0 : last - first + 1;
}

TEST(FixedMarkers, KeepTheirWidthInPixelsAtEveryZoom)
{
    RecordingUi quiet;
    CScheduleChart chart;
    // The top row's second release lies mid-page, away from every other red.
    chart.AddTask(0, "a", 0, 10, 0, 1, 0.0);
    chart.AddTask(0, "b", 0, 20, 0, 1, 0.0);
    chart.m_TaskScreens.Sort(0, 1);
    ASSERT_TRUE(chart.Schedule(0, 0.0));
    std::vector<int> grown, fixed;
    for (int zoom : {500, 1000, 2000}) {
        chart.LayoutPlot(0, CRect(0, 0, chart.m_sizePage.cx, chart.m_sizePage.cy));
        // Chart y grows upward from the page's bottom edge.
        const int pageHeight = MulDiv(MulDiv(chart.m_sizePage.cy, zoom, 1000), 96, 254);
        auto pixel = [&](double chart) { return MulDiv(MulDiv(static_cast<int>(chart), zoom, 1000), 96, 254); };
        const int x = pixel(chart.TimeToX(0, 10.0));
        const int baseline = pageHeight - pixel(chart.ChannelY(0, 1));
        const int top = pageHeight - pixel(chart.ChannelY(0, 0));
        grown.push_back(FixedMarkerWidth(RowMapPageImage(chart, zoom), x, top, baseline + 60));
        fixed.push_back(FixedMarkerWidth(RowMapPageImage(chart, zoom, 4), x, top, baseline + 60));
    }
    EXPECT_GT(grown[0], 9) << "at 50 % this marker is already wider than 9 pixels";
    EXPECT_NEAR(grown[2], 4 * grown[0], 4) << "by default a marker grows with the zoom";
    for (int width : fixed)
        EXPECT_NEAR(width, 9, 1) << "a half-width of 4 pixels: 9 pixels across";
}

} // namespace
