// Skipping glyphs that lie wholly out of sight must not change a single call
// that reaches the device: the walk of every channel still passes over them.
#include "chart/ChartPainter.h"
#include "platform/MulDiv.h"

#include "ChartTestSupport.h"
#include "RecordingUi.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Everything a recorded call puts on the device, as text, for comparison.
std::string Describe(const DrawCall& c)
{
    std::ostringstream out;
    out << c.kind << " [";
    for (const CPoint& p : c.points)
        out << p.x << "," << p.y << " ";
    out << "] " << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom << " '" << c.text
        << "' pen " << c.pen.penStyle << "/" << c.pen.penWidth << "/" << c.pen.color << " brush " << c.brush.color
        << "/" << c.brush.hollow << " text " << c.textColor << " font " << c.font.font.lfHeight;
    return out.str();
}

std::vector<std::string> Paint(CScheduleChart& chart, bool skipHidden, int zoom, CPoint origin, CRect visible)
{
    chart.m_bSkipHiddenGlyphs = skipHidden;
    CRecordingDC dc(CSize(1200, 900));
    ChartViewport view;
    view.zoom = zoom;
    view.drawOrigin = origin;
    view.visible = visible;
    view.pixelSize = 3;
    PrepareChartDC(chart, dc, view, false, true);
    DrawChart(chart, dc, true);
    std::vector<std::string> calls;
    for (const DrawCall& c : dc.m_calls)
        calls.push_back(Describe(c));
    return calls;
}

// An overloaded set, so rows hold preemptions, completions and missed deadlines.
class HiddenGlyphs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ScheduleOverloadedSet(chart, 1.5, 0.4)); }
    RecordingUi ui; // the overload shows message boxes
    CScheduleChart chart;
};

} // namespace

TEST_F(HiddenGlyphs, TheCallsThatReachTheDeviceAreTheSameAtEveryZoomAndScroll)
{
    // A grid of 1100 x 800 windows over the plot area (chart x 370 to 2405,
    // y 210 to 1750) at zooms from 100 % to the largest.
    const CRect visible(0, 0, 1100, -800);
    for (int zoom : {1000, 3000, 20000, 200000, 1022611}) {
        size_t fills = 0;
        for (int gx = 0; gx <= 6; ++gx) {
            for (int gy = 0; gy <= 6; ++gy) {
                const int chartX = 370 + (2405 - 370) * gx / 6;
                const int chartY = 210 + (1750 - 210) * gy / 6;
                // The window's top-left corner on the scaled chart point.
                const CPoint origin(MulDiv(chartX, zoom, 1000) - 550, MulDiv(chartY, zoom, 1000) + 400);
                const std::vector<std::string> skipped = Paint(chart, true, zoom, origin, visible);
                const std::vector<std::string> walked = Paint(chart, false, zoom, origin, visible);
                ASSERT_EQ(skipped, walked) << "zoom " << zoom << " at chart point " << chartX << "," << chartY;
                for (const std::string& c : skipped)
                    fills += c.rfind(std::to_string(DrawCall::FillRect) + " ", 0) == 0;
            }
        }
        // The windows do show bars, so the comparison covers drawn glyphs.
        EXPECT_GT(fills, 0u) << "zoom " << zoom;
    }
}

namespace {

// Counts the glyph drawings the walk asks for, before any clipping.
class CountingChart : public CScheduleChart {
public:
    long fills = 0;
    long markers = 0;
    void FillArea(int x1, int y1, int x2, int y2, COLORREF color) override
    {
        ++fills;
        CScheduleChart::FillArea(x1, y1, x2, y2, color);
    }
    void DrawMarker(int x, int y, int shape, int size, COLORREF color) override
    {
        ++markers;
        CScheduleChart::DrawMarker(x, y, shape, size, color);
    }
};

} // namespace

TEST(HiddenGlyphsWork, AWindowAtALargeZoomAsksForTheGlyphsInSightOnly)
{
    RecordingUi ui;
    CountingChart chart;
    // Many short jobs: about 20,000 per row over the horizon. The slow job
    // cannot get its 150 units in the time the fast ones leave it, so it
    // misses its deadline, and the window below holds that red mark.
    chart.AddTask(0, "fast", 0, 0.01, 0, 0.004, 0.0);
    chart.AddTask(0, "slow", 0, 200, 0, 150, 0.0);
    chart.m_TaskScreens.Sort(0, 1);
    ASSERT_TRUE(chart.Schedule(0, 0.0));

    auto glyphsAsked = [&](int zoom, bool skipHidden) {
        chart.fills = chart.markers = 0;
        // A 1100 x 800 window whose top-left corner is on the chart point
        // (1400, 1700), in the first row.
        const CPoint origin(MulDiv(1400, zoom, 1000), MulDiv(1700, zoom, 1000));
        Paint(chart, skipHidden, zoom, origin, CRect(0, 0, 1100, -800));
        return chart.fills + chart.markers;
    };
    // Walking every glyph asks for all of them, at any zoom.
    const long all = glyphsAsked(1000, false);
    EXPECT_GT(all, 40000);
    EXPECT_EQ(glyphsAsked(1022611, false), all);
    // A window a thousandth of a chart unit wide at the largest zoom asks for
    // a glyph or two, never the row.
    const long largest = glyphsAsked(1022611, true);
    EXPECT_GT(largest, 0);
    EXPECT_LT(largest, 10);
}
