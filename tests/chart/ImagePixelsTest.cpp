// A chart painted on an image with fills and lines written straight into its
// pixels is the very picture the painter alone paints, at every zoom and
// scroll position the window can show.
#include "chart/ChartPainter.h"
#include "chart/ScheduleChart.h"
#include "platform/MulDiv.h"
#include "platform/QtPainterDC.h"

#include "ChartTestSupport.h"
#include "RecordingUi.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Paints the window-sized part of the chart whose top-left corner lies on the
// scaled chart point (x, y), as the window does.
QImage Paint(CScheduleChart& chart, int zoom, int chartX, int chartY, bool writePixels)
{
    const int units = MulDiv(kWidth, 254, 96);
    const int unitsHigh = MulDiv(kHeight, 254, 96);
    ChartViewport view;
    view.zoom = zoom;
    view.drawOrigin = CPoint(MulDiv(chartX, zoom, 1000), MulDiv(chartY, zoom, 1000));
    view.visible = CRect(0, 0, units, -unitsHigh);
    view.pixelSize = kPixelSize;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        CQtPainterDC dc(&painter, false, writePixels);
        PrepareChartDC(chart, dc, view, false, true);
        DrawChart(chart, dc, true);
    }
    return image;
}

int CountColour(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// An overloaded set: preemptions, completions and missed deadlines, with
// events close enough at 100 % to share pixels.
class ImagePixels : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ScheduleOverloadedSet(chart, 0.3, 0.07)); }
    RecordingUi ui; // the overload shows message boxes
    CScheduleChart chart;
};

} // namespace

TEST_F(ImagePixels, WrittenPixelsAreThePaintersAtEveryZoomAndScroll)
{
    // Windows whose top-left corner lies on chart points over the page (the
    // page is 2960 x 2100, y up), from 100 % to the largest zoom.
    for (int zoom : {1000, 1250, 3000, 20000, 200000, 1022611}) {
        int bluePixels = 0;
        for (int chartX = 0; chartX <= 2400; chartX += 220) {
            // The page's top, the bars of the first row, the middle rows.
            for (int chartY : {2100, 1500, 900}) {
                const QImage written = Paint(chart, zoom, chartX, chartY, true);
                const QImage painted = Paint(chart, zoom, chartX, chartY, false);
                ASSERT_TRUE(written == painted) << "zoom " << zoom << " at " << chartX << "," << chartY;
                bluePixels += CountColour(written, qRgb(0, 0, 255));
            }
        }
        // The windows do show bars, so the comparison covers drawn glyphs.
        EXPECT_GT(bluePixels, 0) << "zoom " << zoom;
    }
}
