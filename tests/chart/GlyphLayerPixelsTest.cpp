// Repaints through the saved walk states and the glyph layer set the very
// pixels of the walk over every event: at many zooms, scroll positions,
// window sizes and exposed parts, on sets whose pixel columns hold many
// glyphs, few, or both, in the full view and the jobs-only view.
#include "chart/ChartPainter.h"
#include "chart/ScheduleChart.h"
#include "platform/MulDiv.h"
#include "platform/QtPainterDC.h"

#include "ChartTestSupport.h"
#include "RecordingUi.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Window {
    int width;
    int height;
};

// What one paint shows: the window's top-left corner on the scaled chart
// point (chartX, chartY), moved further by scroll pixels through the
// viewport origin as the scroll view does, and the part of it exposed.
struct Shot {
    int zoom;
    int chartX;
    int chartY;
    CPoint scroll;
    Window window;
    QRect exposed; // empty: the whole window
};

std::string Describe(const Shot& s)
{
    return "zoom " + std::to_string(s.zoom) + " at " + std::to_string(s.chartX) + "," + std::to_string(s.chartY)
        + " scroll " + std::to_string(s.scroll.x) + "," + std::to_string(s.scroll.y) + " window "
        + std::to_string(s.window.width) + "x" + std::to_string(s.window.height)
        + (s.exposed.isEmpty() ? std::string()
                               : " part " + std::to_string(s.exposed.x()) + "," + std::to_string(s.exposed.y()) + " "
                   + std::to_string(s.exposed.width()) + "x" + std::to_string(s.exposed.height()));
}

QImage Paint(CScheduleChart& chart, const Shot& s, bool fast, bool jobsOnly = false)
{
    chart.m_bFastGlyphs = fast;
    QImage image(s.window.width, s.window.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (!s.exposed.isEmpty())
        painter.setClipRect(s.exposed);
    {
        CQtPainterDC dc(&painter, false, true);
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetViewportOrg(-s.scroll.x, -s.scroll.y);
        CRect visible(0, 0, s.window.width, s.window.height);
        dc.DPtoLP(&visible);
        ChartViewport view;
        view.zoom = s.zoom;
        view.drawOrigin = CPoint(MulDiv(s.chartX, s.zoom, 1000), MulDiv(s.chartY, s.zoom, 1000));
        view.visible = visible;
        view.pixelSize = kPixelSize;
        view.jobsOnly = jobsOnly;
        PrepareChartDC(chart, dc, view, false, true);
        DrawChart(chart, dc, true);
    }
    painter.end();
    chart.m_bFastGlyphs = true;
    return image;
}

// Counts of what the fast paints did, so that the comparisons are known to
// cover the layer and the shortened walks.
struct Coverage {
    int layered = 0;
    int built = 0;
    int shortened = 0;
    int replayed = 0; // rows drawn from the layer's kept drawings
};

// Paints every shot fast (twice: the second lays the layer again) and with
// the walk over every event, and compares the images.
void ExpectSamePixels(CScheduleChart& chart, const std::vector<Shot>& shots, Coverage& coverage, long allEvents,
                      bool jobsOnly = false)
{
    for (const Shot& s : shots) {
        const QImage reference = Paint(chart, s, false, jobsOnly);
        for (int round = 0; round < 2; ++round) {
            const QImage fast = Paint(chart, s, true, jobsOnly);
            const CScheduleChart::GlyphPaintReport& report = chart.LastGlyphPaint();
            coverage.layered += report.usedLayer;
            coverage.built += report.builtLayer;
            coverage.shortened += report.usedIndex && report.eventsWalked < allEvents;
            coverage.replayed += report.opsReplayed > 0;
            ASSERT_TRUE(fast == reference)
                << Describe(s) << ", paint " << round + 1 << ": " << FirstPixelApart(fast, reference);
        }
    }
}

long EventCount(const CScheduleChart& chart)
{
    long events = 0;
    for (int i = 0; i < chart.GetTaskCount(0); ++i)
        events += chart.m_TaskScreens.GetAt(0, i)->GetEventCount();
    return events;
}

// Shots over the page at each zoom: windows of three sizes whose corners
// lie on a grid of chart points, each also scrolled by a few pixels (the
// layer is laid again, moved) and partly exposed.
std::vector<Shot> ShotsAt(int zoom)
{
    std::vector<Shot> shots;
    const Window windows[] = {{640, 480}, {1280, 1024}, {300, 700}};
    for (const Window& w : windows) {
        for (int chartX : {0, 350, 1500, 2300}) {
            for (int chartY : {2100, 1700, 900}) {
                shots.push_back({zoom, chartX, chartY, CPoint(0, 0), w, QRect()});
                shots.push_back({zoom, chartX, chartY, CPoint(17, -9), w, QRect()});
                shots.push_back({zoom, chartX, chartY, CPoint(5, 40), w, QRect(23, 31, w.width / 3, w.height / 2)});
            }
        }
    }
    return shots;
}

class GlyphLayerPixels : public ::testing::Test {
protected:
    void Check(CScheduleChart& chart, std::initializer_list<int> zooms, bool jobsOnly = false)
    {
        Coverage coverage;
        const long events = EventCount(chart);
        for (int zoom : zooms) {
            ExpectSamePixels(chart, ShotsAt(zoom), coverage, events, jobsOnly);
            if (HasFatalFailure())
                return;
        }
        // The comparisons went through the layer and through walks that
        // left events out.
        EXPECT_GT(coverage.layered, 0);
        EXPECT_GT(coverage.built, 0);
        EXPECT_GT(coverage.shortened, 0);
    }
    RecordingUi ui; // overloaded sets show message boxes
};

} // namespace

TEST_F(GlyphLayerPixels, ManyGlyphsPerColumn)
{
    // About 15 jobs per pixel column in the first row at 100 %.
    CScheduleChart chart;
    AddThreeTasksFirstDense(chart);
    ASSERT_TRUE(chart.Schedule(0, 0.0));
    Check(chart, {1000, 2300, 60000});
}

TEST_F(GlyphLayerPixels, FewGlyphsPerColumn)
{
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 1.5, 0.4));
    Check(chart, {1000, 1600, 4000, 30000, 400000});
}

TEST_F(GlyphLayerPixels, DenseAndSparseRowsWithMissedDeadlines)
{
    // Preemptions, completions and missed deadlines, closer than a pixel at
    // low zoom in the first row, far apart in the last.
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 0.05, 0.012));
    Check(chart, {1000, 1144, 3000, 9000, 150000});
}

TEST_F(GlyphLayerPixels, ManyRowsWithMarkersLargerThanTheirRows)
{
    // 120 rows: a row is a few pixels high, the markers reach into the rows
    // around them, which later rows draw over.
    CScheduleChart chart;
    AddRowsWithMarkersLargerThanTheirRows(chart);
    ASSERT_TRUE(chart.Schedule(0, 0.0));
    Check(chart, {1000, 1144, 2500, 20000});
}

int YellowPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(255, 255, 0);
    return count;
}

// The jobs-only view cuts bars that the layer, the kept drawings and the
// shortened walks all draw: the fast paints keep to the whole walk's pixels.
TEST_F(GlyphLayerPixels, JobsOnlyViewWithFewGlyphsPerColumn)
{
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 1.5, 0.4));
    // The view differs: stretches between a row's jobs are left out.
    const Shot page{1000, 0, 2100, CPoint(0, 0), {1280, 1024}, QRect()};
    const int full = YellowPixels(Paint(chart, page, false));
    const int jobs = YellowPixels(Paint(chart, page, false, true));
    EXPECT_GT(jobs, 0);
    EXPECT_LT(jobs, full);
    Check(chart, {1000, 4000, 30000, 400000}, true);
}

TEST_F(GlyphLayerPixels, JobsOnlyViewWithDenseRowsAndMissedDeadlines)
{
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 0.05, 0.012));
    const Shot page{1144, 0, 2100, CPoint(0, 0), {1280, 1024}, QRect()};
    EXPECT_LT(YellowPixels(Paint(chart, page, false, true)), YellowPixels(Paint(chart, page, false)));
    Check(chart, {1000, 1144, 9000, 150000}, true);
}

// Shots whose top and bottom edges cross rows at every pixel offset: a
// window scrolled one pixel at a time through span pixels, at each zoom and
// for windows of a few heights (the bottom edge then falls elsewhere).
std::vector<Shot> EdgeSweep(int zoom, int chartY, int span, std::initializer_list<Window> windows)
{
    std::vector<Shot> shots;
    for (const Window& w : windows)
        for (int dy = 0; dy < span; ++dy)
            shots.push_back({zoom, 0, chartY, CPoint(dy % 7, dy), w, QRect()});
    return shots;
}

class GlyphLayerEdges : public ::testing::Test {
protected:
    void Sweep(CScheduleChart& chart, std::initializer_list<int> zooms, int chartY, int span,
               std::initializer_list<Window> windows, bool jobsOnly = false)
    {
        Coverage coverage;
        const long events = EventCount(chart);
        for (int zoom : zooms) {
            ExpectSamePixels(chart, EdgeSweep(zoom, chartY, span, windows), coverage, events, jobsOnly);
            if (HasFatalFailure())
                return;
        }
        // The rows the edges cut were drawn from the kept drawings.
        EXPECT_GT(coverage.layered, 0);
        EXPECT_GT(coverage.replayed, 0);
    }
    RecordingUi ui;
};

TEST_F(GlyphLayerEdges, SmallRowsWithMarkersLargerThanTheirRows)
{
    // 120 rows a few pixels high: an edge always cuts some row's markers.
    CScheduleChart chart;
    AddRowsWithMarkersLargerThanTheirRows(chart);
    ASSERT_TRUE(chart.Schedule(0, 0.0));
    Sweep(chart, {1000, 1144, 1700, 2500}, 1900, 24, {{500, 300}, {333, 211}});
}

TEST_F(GlyphLayerEdges, TallRowsCutThroughMarkersAndBars)
{
    // Three tall rows, the first with many jobs per pixel column: the top
    // edge passes the first row's release markers, its bars and the
    // completion markers on their top, pixel by pixel.
    CScheduleChart chart;
    AddThreeTasksFirstDense(chart);
    ASSERT_TRUE(chart.Schedule(0, 0.0));
    Sweep(chart, {1000, 1300}, 1750, 150, {{420, 260}, {420, 137}});
}

TEST_F(GlyphLayerEdges, MissedDeadlinesAtTheEdges)
{
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 0.05, 0.012));
    Sweep(chart, {1000, 2000}, 1800, 90, {{640, 200}});
}

TEST_F(GlyphLayerEdges, JobsOnlyMissedDeadlinesAtTheEdges)
{
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 0.05, 0.012));
    Sweep(chart, {1000, 2000}, 1800, 90, {{640, 200}}, true);
}

// Marker shapes whose lines the top and bottom edges cut: steep sides,
// diagonals, level bases and filled triangles reach across rows otherwise.
struct EdgeMarkers {
    const char* name;
    int release;    // on the baseline
    int completion; // on the bar's top
};

void PrintTo(const EdgeMarkers& markers, std::ostream* os)
{
    *os << markers.name;
}

class GlyphLayerMarkerEdges : public GlyphLayerEdges, public ::testing::WithParamInterface<EdgeMarkers> {
protected:
    void TearDown() override { CScheduleChart::InitEventStyles(); }
};

TEST_P(GlyphLayerMarkerEdges, EdgesThroughRowsOfMarkersLargerThanTheRows)
{
    // The edges pass pixel by pixel through 120 rows a few pixels high,
    // of windows wide and narrow; the bottom edge falls elsewhere in each.
    CScheduleChart chart; // sets the usual styles
    AddRowsWithMarkersLargerThanTheirRows(chart);
    ASSERT_TRUE(chart.Schedule(0, 0.0));
    CScheduleChart::s_EventStyle[RELEASE].shape = GetParam().release;
    CScheduleChart::s_EventStyle[COMPLETE].shape = GetParam().completion;
    Sweep(chart, {1000, 1144, 3100}, 1900, 30, {{500, 300}, {190, 133}});
}

INSTANTIATE_TEST_SUITE_P(Shapes, GlyphLayerMarkerEdges,
                         ::testing::Values(EdgeMarkers{"Triangles", TRIANGLE_UP, TRIANGLE_DOWN},
                                           EdgeMarkers{"FilledTriangles", FILLED_TRIANGLE_UNDER,
                                                       FILLED_TRIANGLE_DOWN},
                                           EdgeMarkers{"Crosses", CROSS, CROSS}, EdgeMarkers{"Stars", STAR, STAR},
                                           EdgeMarkers{"Diamonds", DIAMOND, FILLED_DIAMOND}),
                         [](const ::testing::TestParamInfo<EdgeMarkers>& info) { return info.param.name; });

TEST(GlyphLayerKept, ARepaintAtTheSameZoomDoesNotDrawTheLayerAgain)
{
    RecordingUi ui;
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 0.05, 0.012));
    const Shot first{1144, 0, 2100, CPoint(0, 0), {1280, 1024}, QRect()};
    Paint(chart, first, true);
    EXPECT_TRUE(chart.LastGlyphPaint().builtLayer);
    // Scrolled by pixels: the same layer, moved.
    Shot scrolled = first;
    scrolled.scroll = CPoint(40, 25);
    Paint(chart, scrolled, true);
    EXPECT_FALSE(chart.LastGlyphPaint().builtLayer);
    EXPECT_TRUE(chart.LastGlyphPaint().usedLayer);
    // Another zoom, or a new schedule, makes it again.
    Shot zoomed = first;
    zoomed.zoom = 1500;
    Paint(chart, zoomed, true);
    EXPECT_TRUE(chart.LastGlyphPaint().builtLayer);
    chart.Schedule(0, 0.0);
    Paint(chart, zoomed, true);
    EXPECT_TRUE(chart.LastGlyphPaint().builtLayer);
}

TEST(GlyphLayerKept, SwitchingTheJobsOnlyViewDrawsTheLayerAgain)
{
    // The layer of one view never stands in for the other at the same zoom.
    RecordingUi ui;
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 1.5, 0.4));
    const Shot s{1144, 0, 2100, CPoint(0, 0), {1280, 1024}, QRect()};
    for (const bool jobsOnly : {false, true, false, true}) {
        const QImage fast = Paint(chart, s, true, jobsOnly);
        EXPECT_TRUE(chart.LastGlyphPaint().builtLayer) << jobsOnly;
        EXPECT_TRUE(chart.LastGlyphPaint().usedLayer) << jobsOnly;
        const QImage every = Paint(chart, s, false, jobsOnly);
        ASSERT_TRUE(fast == every) << "jobs only " << jobsOnly << ": " << FirstPixelApart(fast, every);
    }
    // The same view again, scrolled: the layer is kept.
    Shot scrolled = s;
    scrolled.scroll = CPoint(30, 12);
    Paint(chart, scrolled, true, true);
    EXPECT_FALSE(chart.LastGlyphPaint().builtLayer);
    EXPECT_TRUE(chart.LastGlyphPaint().usedLayer);
}

TEST(GlyphLayerKept, ListsMadeByHandAreWalkedWhole)
{
    // Lists not made by Schedule may be out of order or hold wrong codes:
    // every paint walks all of them.
    RecordingUi ui;
    ChartFixture f;
    f.AddChannels(2);
    for (int k = 0; k < 50; ++k) {
        f.Channel(0).AddEvent(k * 2.0, RELEASE);
        f.Channel(0).AddEvent(k * 2.0 + 0.5, START);
        f.Channel(0).AddEvent(k * 2.0 + 1.0, COMPLETE);
    }
    const Shot s{1000, 0, 2100, CPoint(0, 0), {640, 480}, QRect()};
    Paint(f.chart, s, true);
    EXPECT_FALSE(f.chart.LastGlyphPaint().usedIndex);
    EXPECT_EQ(f.chart.LastGlyphPaint().eventsWalked, 150);
}

TEST(GlyphLayerKept, AnotherZoomDrawsTheLayerFromTheRowsKeptDrawings)
{
    // Zoom steps in and back, as the buttons take them: from the second
    // on, the layer is drawn from the drawings the first walk kept, and each
    // gives the pixels of the walk over every event. The other view, a new
    // schedule or drawings over budget walk the events again.
    RecordingUi ui;
    CScheduleChart chart;
    ASSERT_TRUE(ScheduleOverloadedSet(chart, 0.05, 0.012));
    std::vector<int> zooms = {1000};
    for (int k = 0; k < 5; ++k)
        zooms.push_back(static_cast<int>(zooms.back() * 1.25));
    for (int k = 4; k >= 1; --k)
        zooms.push_back(zooms[static_cast<size_t>(k)]);
    struct Step {
        const char* what;
        std::function<void()> before;
        bool jobsOnly;
        bool kept; // whether the walk keeps the drawings
    };
    const Step steps[] = {
        {"first walk", [] {}, false, true},
        {"jobs-only view", [] {}, true, true},
        {"full view again", [] {}, false, true},
        {"new schedule", [&] { chart.Schedule(0, 0.0); }, false, true},
        {"over budget",
         [&] {
             chart.m_nGlyphOpBudget = 10;
             chart.Schedule(0, 0.0);
         },
         false, false},
    };
    int fromKept = 0;
    for (const Step& step : steps) {
        step.before();
        for (size_t k = 0; k < zooms.size(); ++k) {
            const Shot s{zooms[k], 300, 2100, CPoint(0, 0), {1280, 1024}, QRect()};
            const QImage fast = Paint(chart, s, true, step.jobsOnly);
            const CScheduleChart::GlyphPaintReport report = chart.LastGlyphPaint();
            const QImage every = Paint(chart, s, false, step.jobsOnly);
            ASSERT_TRUE(report.builtLayer) << step.what << ", " << Describe(s);
            EXPECT_TRUE(report.usedLayer) << step.what << ", " << Describe(s);
            EXPECT_EQ(report.layerFromKeptOps, k > 0 && step.kept) << step.what << ", " << Describe(s);
            fromKept += report.layerFromKeptOps;
            ASSERT_TRUE(fast == every) << step.what << ", " << Describe(s) << ": " << FirstPixelApart(fast, every);
        }
    }
    EXPECT_EQ(fromKept, 4 * static_cast<int>(zooms.size() - 1));
}
