// The walk over every event on a device that overwrites pixels (the export's
// image) gathers each row's drawings and makes only the last of identical
// ones: the image is the very image of the walk that makes every drawing, at
// several resolutions and zooms, through the PNG file, and on screen where
// the glyph layer is not used. Devices whose calls are the result (recording,
// SVG) get every call as before.
#include "chart/ChartPainter.h"
#include "chart/ScheduleChart.h"
#include "export/ChartExport.h"
#include "platform/MulDiv.h"
#include "platform/QtPainterDC.h"

#include "CaseName.h"
#include "ChartTestSupport.h"
#include "RecordingUi.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr QRgb kBarBlue = 0xFF0000FFu;

// The whole page at zoom (per mille) on an image at dpi, painted as the
// export paints it; gather: whether the walk may gather the rows' drawings.
QImage PageImage(CScheduleChart& chart, int zoom, int dpi, bool gather)
{
    chart.m_bFastGlyphs = gather;
    const int width = MulDiv(MulDiv(chart.m_sizePage.cx, zoom, 1000), dpi, 254);
    const int height = MulDiv(MulDiv(chart.m_sizePage.cy, zoom, 1000), dpi, 254);
    QImage image(width, height, QImage::Format_RGB32);
    const int dotsPerMeter = MulDiv(dpi, 10000, 254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        CQtPainterDC dc(&painter, true);
        RenderChartPage(chart, dc, zoom, std::max(1, MulDiv(1, 254, dpi)));
    }
    painter.end();
    chart.m_bFastGlyphs = true;
    return image;
}

int PixelsOf(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// A task set and the marker shapes its releases and completions take.
struct GatheredSet {
    const char* name;
    std::function<bool(CScheduleChart&)> schedule;
    int release = TRIANGLE_UP;
    int completion = TRIANGLE_DOWN;
};

bool ScheduleDense(CScheduleChart& chart)
{
    AddThreeTasksFirstDense(chart);
    return chart.Schedule(0, 0.0);
}

bool ScheduleSmallRows(CScheduleChart& chart)
{
    AddRowsWithMarkersLargerThanTheirRows(chart);
    return chart.Schedule(0, 0.0);
}

bool ScheduleOverloaded(CScheduleChart& chart)
{
    // Preemptions, completions and missed deadlines closer than a pixel.
    return ScheduleOverloadedSet(chart, 0.05, 0.012);
}

const GatheredSet kSets[] = {
    {"ManyJobsPerColumn", ScheduleDense},
    {"RowsSmallerThanTheirMarkers", ScheduleSmallRows},
    {"MissedDeadlines", ScheduleOverloaded},
    // Polygons, drawn by the painter, and slanted lines over the bars.
    {"FilledTriangles", ScheduleOverloaded, FILLED_TRIANGLE_UNDER, FILLED_TRIANGLE_DOWN},
    {"CrossesAndStars", ScheduleDense, CROSS, STAR},
    {"DiamondsAndSquares", ScheduleSmallRows, DIAMOND, FILLED_SQUARE},
};

// Zoom and resolution of the page: the export's 96 dpi at actual size, a
// printer's resolution, whose hairlines are several pixels wide, and a few
// scales at which more or fewer events share a pixel.
struct PageScale {
    int zoom;
    int dpi;
};

const PageScale kScales[] = {{1000, 96}, {1000, 300}, {1000, 40}, {400, 96}, {2300, 96}};

class GatheredRowsPixels : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void TearDown() override { CScheduleChart::InitEventStyles(); }
    RecordingUi ui; // overloaded sets show message boxes
};

TEST_P(GatheredRowsPixels, SameImageAsEveryDrawing)
{
    const GatheredSet& set = kSets[std::get<0>(GetParam())];
    const PageScale& scale = kScales[std::get<1>(GetParam())];
    CScheduleChart chart; // sets the usual styles
    ASSERT_TRUE(set.schedule(chart));
    CScheduleChart::s_EventStyle[RELEASE].shape = set.release;
    CScheduleChart::s_EventStyle[COMPLETE].shape = set.completion;

    const QImage every = PageImage(chart, scale.zoom, scale.dpi, false);
    EXPECT_FALSE(chart.LastGlyphPaint().gatheredRows);
    const QImage gathered = PageImage(chart, scale.zoom, scale.dpi, true);
    const CScheduleChart::GlyphPaintReport report = chart.LastGlyphPaint();
    ASSERT_TRUE(gathered == every) << FirstPixelApart(gathered, every);
    // The images hold the glyphs, and they were drawn from gathered rows
    // that left drawings out.
    EXPECT_GT(PixelsOf(every, kBarBlue), 0);
    EXPECT_TRUE(report.gatheredRows);
    EXPECT_GT(report.opsGathered, 0);
    EXPECT_LT(report.opsGathered, report.eventsWalked);
}

INSTANTIATE_TEST_SUITE_P(SetsAndScales, GatheredRowsPixels,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kSets))),
                                            ::testing::Range(0, static_cast<int>(std::size(kScales)))),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             const PageScale& scale = kScales[std::get<1>(info.param)];
                             return CaseName(info.index,
                                             std::string(kSets[std::get<0>(info.param)].name) + " zoom "
                                                 + std::to_string(scale.zoom) + " " + std::to_string(scale.dpi)
                                                 + "dpi");
                         });

class GatheredRowsExport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ScheduleOverloadedSet(chart, 0.05, 0.012)); }
    RecordingUi ui;
    CScheduleChart chart;
};

TEST_F(GatheredRowsExport, ThePngFileHoldsThePixelsOfEveryDrawing)
{
    chart.m_bFastGlyphs = false;
    const QImage every = RenderChartImage(chart);
    chart.m_bFastGlyphs = true;
    QTemporaryDir dir;
    const QString path = dir.filePath("chart.png");
    ASSERT_TRUE(ExportChartPng(chart, path));
    EXPECT_TRUE(chart.LastGlyphPaint().gatheredRows);
    const QImage read = QImage(path).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(read == every) << FirstPixelApart(read, every);
}

TEST_F(GatheredRowsExport, TheImageAtAnyResolutionHoldsThePixelsOfEveryDrawing)
{
    for (int dpi : {96, 150, 300}) {
        chart.m_bFastGlyphs = false;
        const QImage every = RenderChartImage(chart, dpi);
        chart.m_bFastGlyphs = true;
        const QImage gathered = RenderChartImage(chart, dpi);
        EXPECT_TRUE(chart.LastGlyphPaint().gatheredRows) << dpi << " dpi";
        EXPECT_TRUE(gathered == every) << dpi << " dpi: " << FirstPixelApart(gathered, every);
    }
}

// Gathered rows in the jobs-only view, on an image the glyph layer does not
// serve: the cut bars gather as the whole ones do.
TEST_F(GatheredRowsExport, JobsOnlyViewGathersThePixelsOfEveryDrawing)
{
    auto paint = [&](bool gather, bool jobsOnly) {
        chart.m_bFastGlyphs = gather;
        QImage image(1119, 794, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        {
            CQtPainterDC dc(&painter, true); // as the export's: no layer
            ChartViewport view;
            view.zoom = 1000;
            view.drawOrigin = CPoint(0, 2100);
            view.visible = CRect(0, 0, 2960, -2100);
            view.pixelSize = kPixelSize;
            view.jobsOnly = jobsOnly;
            PrepareChartDC(chart, dc, view, false, true);
            DrawChart(chart, dc, true);
        }
        chart.m_bFastGlyphs = true;
        return image;
    };
    const QImage every = paint(false, true);
    const QImage gathered = paint(true, true);
    EXPECT_TRUE(chart.LastGlyphPaint().gatheredRows);
    EXPECT_TRUE(gathered == every) << FirstPixelApart(gathered, every);
    // Fewer yellow pixels than in the full view, and some.
    const int jobsYellow = PixelsOf(every, 0xFFFFFF00u);
    EXPECT_GT(jobsYellow, 0);
    EXPECT_LT(jobsYellow, PixelsOf(paint(false, false), 0xFFFFFF00u));
}

TEST_F(GatheredRowsExport, SvgIsWrittenAsBefore)
{
    // Its calls are the drawing: every one is made, in the same order.
    QTemporaryDir dir;
    const QString every = dir.filePath("every.svg");
    const QString allowed = dir.filePath("allowed.svg");
    chart.m_bFastGlyphs = false;
    ASSERT_TRUE(ExportChartSvg(chart, every));
    chart.m_bFastGlyphs = true;
    ASSERT_TRUE(ExportChartSvg(chart, allowed));
    EXPECT_FALSE(chart.LastGlyphPaint().gatheredRows);
    QFile a(every), b(allowed);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
}

bool SameCall(const DrawCall& a, const DrawCall& b)
{
    return a.kind == b.kind && a.points == b.points && a.rect == b.rect && a.text == b.text
        && a.pen.color == b.pen.color && a.pen.penStyle == b.pen.penStyle && a.brush.color == b.brush.color
        && a.brush.hollow == b.brush.hollow && a.deviceClip == b.deviceClip;
}

TEST_F(GatheredRowsExport, ARecordingGetsEveryCallAsBefore)
{
    std::vector<DrawCall> calls[2];
    for (int allowed = 0; allowed < 2; ++allowed) {
        chart.m_bFastGlyphs = allowed == 1;
        CRecordingDC dc(CSize(1119, 794), 96, 96, true);
        RenderChartPage(chart, dc, 1000, kPixelSize);
        EXPECT_FALSE(chart.LastGlyphPaint().gatheredRows);
        calls[allowed] = dc.m_calls;
    }
    ASSERT_EQ(calls[1].size(), calls[0].size());
    for (size_t k = 0; k < calls[0].size(); ++k)
        ASSERT_TRUE(SameCall(calls[1][k], calls[0][k])) << "call " << k;
}

// A window paint on an image of lists made by hand, which the glyph layer
// does not serve: out of time order, with repeated and wrong codes.
TEST(GatheredRowsOnScreen, ListsMadeByHandPaintAsEveryDrawing)
{
    RecordingUi ui;
    ChartFixture f;
    f.AddChannels(3, 40.0);
    for (int k = 0; k < 400; ++k) {
        const double t = k * 0.1;
        f.Channel(0).AddEvent(t, RELEASE);
        f.Channel(0).AddEvent(t, START);
        f.Channel(0).AddEvent(t + 0.04, COMPLETE);
        f.Channel(0).AddEvent(t + 0.04, COMPLETE);
        f.Channel(0).AddEvent(t + 0.1, DEADLINE);
        f.Channel(1).AddEvent(40.0 - t, RELEASE);
        f.Channel(1).AddEvent(40.0 - t, PREEMPTED);
        f.Channel(1).AddEvent(40.0 - t + 0.05, RESUME);
        f.Channel(1).AddEvent(40.0 - t + 0.07, k % 50 == 0 ? 11 : DEADLINE);
    }
    f.Channel(2).AddEvent(3.0, RELEASE);
    f.Channel(2).AddEvent(30.0, DEADLINE);
    QImage images[2];
    for (int gather = 0; gather < 2; ++gather) {
        f.chart.m_bFastGlyphs = gather == 1;
        images[gather] = QImage(640, 480, QImage::Format_RGB32);
        images[gather].fill(Qt::white);
        QPainter painter(&images[gather]);
        {
            CQtPainterDC dc(&painter, false);
            ChartViewport view;
            view.zoom = 1000;
            view.drawOrigin = CPoint(0, 1800);
            view.visible = CRect(0, 0, MulDiv(640, 254, 96), -MulDiv(480, 254, 96));
            view.pixelSize = kPixelSize;
            PrepareChartDC(f.chart, dc, view, false, true);
            DrawChart(f.chart, dc, true);
        }
        EXPECT_EQ(f.chart.LastGlyphPaint().gatheredRows, gather == 1);
    }
    f.chart.m_bFastGlyphs = true;
    EXPECT_GT(PixelsOf(images[0], kBarBlue), 0);
    EXPECT_TRUE(images[1] == images[0]) << FirstPixelApart(images[1], images[0]);
}

} // namespace
