// Export at actual size through the paint sequence: PNG, PDF and SVG.
#include "export/ChartExport.h"

#include "chart/ScheduleChart.h"

#include "RecordingUi.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Two tasks: A (period 5, computation 2) preempts B (period 10,
// computation 3) at 0-2 and 5-7; the horizon is 10.
class ScheduledPair : public ::testing::Test {
protected:
    ScheduledPair()
    {
        chart.AddTask(0, "A", 0, 5.0, 0.0, 2.0, 0.0);
        chart.AddTask(0, "B", 0, 10.0, 0.0, 3.0, 0.0);
        chart.m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD);
        chart.Schedule(0, 0.0);
    }

    // The device pixel of a chart point at 96 dpi: the page's top-left is (0, 0).
    static QPoint Pixel(double chartX, double chartY)
    {
        return QPoint(static_cast<int>(chartX * 96 / 254), static_cast<int>((2100 - chartY) * 96 / 254));
    }

    RecordingUi ui; // the driver's progress lines
    CScheduleChart chart;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ScheduledPair, ImageIsThePageAt96Dpi)
{
    const QImage image = RenderChartImage(chart);
    ASSERT_EQ(image.size(), QSize(1119, 794));
    // Rows: A between chart y 980 and 1750, B between 210 and 980; bars half a
    // row high; time t at x 370 + 203.5 t.
    // (Times off the grid lines, which fall on every whole time unit here.)
    EXPECT_EQ(QColor(image.pixel(Pixel(370 + 203.5 * 1.2, 1170))), QColor(0, 0, 255)) << "A runs at 1.2";
    EXPECT_EQ(QColor(image.pixel(Pixel(370 + 203.5 * 1.2, 400))), QColor(255, 255, 0)) << "B waits at 1.2";
    EXPECT_EQ(QColor(image.pixel(Pixel(370 + 203.5 * 3.5, 400))), QColor(0, 0, 255)) << "B runs at 3.5";
    EXPECT_EQ(QColor(image.pixel(Pixel(370 + 203.5 * 3.5, 1170))), QColor(Qt::white)) << "A is idle at 3.5";
    EXPECT_EQ(QColor(image.pixel(Pixel(2000, 1900))), QColor(Qt::white)) << "above the plot";
}

TEST_F(ScheduledPair, ImageAtAnotherResolution)
{
    const QImage image = RenderChartImage(chart, 300);
    EXPECT_EQ(image.size(), QSize(3496, 2480));
    EXPECT_EQ(image.dotsPerMeterX(), 11811);
}

TEST_F(ScheduledPair, PngIsWrittenAndReadsBack)
{
    const QString path = dir.filePath("chart.png");
    ASSERT_TRUE(ExportChartPng(chart, path));
    QImage read(path);
    EXPECT_EQ(read.size(), QSize(1119, 794));
    EXPECT_FALSE(ExportChartPng(chart, dir.filePath("missing/chart.png")));
}

TEST_F(ScheduledPair, PdfPageIsThePageSize)
{
    const QString path = dir.filePath("chart.pdf");
    ASSERT_TRUE(ExportChartPdf(chart, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // 296 x 210 mm in points.
    EXPECT_TRUE(bytes.contains("MediaBox [0 0 839")) << "one landscape page of 296 mm";
    EXPECT_TRUE(bytes.contains(" 595"));
    EXPECT_FALSE(ExportChartPdf(chart, dir.filePath("missing/chart.pdf")));
}

TEST_F(ScheduledPair, SvgIsActualSizeInChartUnits)
{
    const QString path = dir.filePath("chart.svg");
    ASSERT_TRUE(ExportChartSvg(chart, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("width=\"296mm\""));
    EXPECT_TRUE(bytes.contains("height=\"210mm\""));
    EXPECT_TRUE(bytes.contains("viewBox=\"0 0 2960 2100\""));
    EXPECT_TRUE(bytes.contains("Period=10") || bytes.contains(">P<")); // text made it in
}
