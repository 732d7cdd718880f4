// Event glyphs on the page of four channels: pitch 385, bar height 192,
// marker size 19, deadline length 269. Time 0 to 2035 makes one time unit
// one chart unit, so time t lies at x 370 + t; channel 0's baseline is 1365.
#include "CaseName.h"
#include "ChartTestSupport.h"

#include "RecordingUi.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Chart y grows upwards, so a bar spans kBase to kBase + 192 = 1557, and glyphs below the baseline
// have smaller y values.
constexpr int kBase = 1365;

// Googletest builds a new fixture for each test, so the events and recorded calls of one test
// never reach the next. A test calls Walk once and then reads the recorded calls, in drawing
// order, through Glyph and GlyphLines.
class Glyphs : public ::testing::Test {
protected:
    Glyphs()
    {
        // The expected coordinates in these tests depend on this layout. A different channel count
        // changes the pitch and with it bar height, marker size and deadline length; a different
        // range changes the x of each time.
        f.AddChannels(4, 2035.0);
        f.SetFont(59);
    }

    // Events of channel 0 as (time, kind), the rest empty; then the walk.
    void Walk(const std::vector<std::pair<double, int>>& events)
    {
        // Events go in exactly as listed. Several tests rely on the order of events that share a
        // time, so the lists must not be sorted.
        for (const auto& e : events)
            f.Channel(0).AddEvent(e.first, e.second);
        f.chart.DrawChannels();
    }

    // Keeps the whole call, with its pen and brush. GlyphLines reduces lines to their end points,
    // so colour checks have to go through this one.
    std::vector<DrawCall> Glyph(DrawCall::Kind kind) { return CallsOfKind(f.dc(), kind); }
    std::vector<Segment> GlyphLines() { return LinesOf(f.dc()); }

    ChartFixture f;
};

} // namespace

TEST_F(Glyphs, ReleaseIsARedArrowUnderTheBaseline)
{
    Walk({{630, RELEASE}});
    // Time 630 lies at x 370 + 630 = 1000. The tip touches the baseline at 1365, and the base edge
    // lies 32 lower at 1333, reaching 19, the marker size, to each side: 981 to 1019.
    const std::vector<Segment> expected = {
        {{981, 1333}, {1019, 1333}}, {{1019, 1333}, {1000, 1365}}, {{1000, 1365}, {981, 1333}}};
    EXPECT_EQ(GlyphLines(), expected);
    for (const DrawCall& c : Glyph(DrawCall::Line))
        EXPECT_EQ(c.pen.color, RGB(200, 0, 0));
}

TEST_F(Glyphs, ReleaseAtTimeZeroNeverFills)
{
    // The second release finds a started, unfinished job, the case that fills a blue bar when the
    // release comes later. Here start and release are both at time 0, so no bar may appear, not
    // even an empty one.
    Walk({{0, RELEASE}, {0, START}, {0, RELEASE}});
    EXPECT_TRUE(Glyph(DrawCall::FillRect).empty());
}

TEST_F(Glyphs, CompletionFillsTheBarAndPointsDownOntoItsEnd)
{
    Walk({{0, RELEASE}, {0, START}, {630, COMPLETE}});
    const std::vector<DrawCall> fills = Glyph(DrawCall::FillRect);
    // A fatal assertion, since indexing fills[0] on an empty vector would be undefined. The other
    // tests guard their indexing the same way.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, CRect(370, kBase, 1000, kBase + 192));
    EXPECT_EQ(fills[0].brush.color, RGB(0, 0, 255));

    std::vector<Segment> lines = GlyphLines();
    ASSERT_GE(lines.size(), 3u);
    // Keeps only the last three lines, which are the completion's arrow; the release's lines come
    // before them. The size check above keeps end() - 3 inside the vector.
    lines.erase(lines.begin(), lines.end() - 3);
    // The tip sits at 1556, one unit below the bar's upper edge of 1557, and the base edge 32
    // above it at 1588.
    const std::vector<Segment> expected = {
        {{981, 1588}, {1019, 1588}}, {{1019, 1588}, {1000, 1556}}, {{1000, 1556}, {981, 1588}}};
    EXPECT_EQ(lines, expected);
}

TEST_F(Glyphs, WaitFromReleaseToStartIsAnOpenBlackBox)
{
    Walk({{0, RELEASE}, {100, START}});
    std::vector<DrawCall> lines = Glyph(DrawCall::Line);
    // Three lines for the release arrow, then four for the box. The start adds no marker of its
    // own.
    ASSERT_EQ(lines.size(), 3u + 4u);
    const std::vector<Segment> all = GlyphLines();
    const std::vector<Segment> box(all.begin() + 3, all.end());
    // The box runs from the release at 370 + 0 to the start at 370 + 100 = 470, over the full bar
    // height. It is made of lines, so waiting time stays unfilled.
    EXPECT_EQ(box,
              (std::vector<Segment>{{{370, kBase}, {470, kBase}},
                                    {{470, kBase}, {470, kBase + 192}},
                                    {{470, kBase + 192}, {370, kBase + 192}},
                                    {{370, kBase + 192}, {370, kBase}}}));
    EXPECT_EQ(lines.back().pen.color, RGB(0, 0, 0));
}

TEST_F(Glyphs, MissedDeadlineIsADoubleRedLineWithADiamond)
{
    // The job has no completion when its deadline comes, which is what makes the deadline a missed
    // one.
    Walk({{0, RELEASE}, {630, DEADLINE}});
    const std::vector<Segment> lines = GlyphLines();
    ASSERT_EQ(lines.size(), 3u + 2u);
    // The line rises from the baseline by the deadline length: 1365 + 269 = 1634. The second line,
    // one unit to the right, doubles it.
    EXPECT_EQ(lines[3], (Segment{{1000, 1365}, {1000, 1634}}));
    EXPECT_EQ(lines[4], (Segment{{1001, 1365}, {1001, 1634}}));
    const std::vector<DrawCall> polygons = Glyph(DrawCall::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    // The diamond is centred on the line's upper end (1000, 1634), with each corner 19 away.
    EXPECT_EQ(polygons[0].points, (std::vector<CPoint>{{981, 1634}, {1000, 1653}, {1019, 1634}, {1000, 1615}}));
    EXPECT_EQ(polygons[0].brush.color, RGB(200, 0, 0));
    EXPECT_EQ(polygons[0].pen.color, RGB(200, 0, 0));
}

TEST_F(Glyphs, MetDeadlineIsOneGreenLine)
{
    // The completion at 100 precedes the deadline at 630, so the deadline counts as met. It is the
    // last event, so its line is the last one recorded, and back() finds it after the release and
    // completion arrows.
    Walk({{0, RELEASE}, {0, START}, {100, COMPLETE}, {630, DEADLINE}});
    const std::vector<DrawCall> lines = Glyph(DrawCall::Line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().points[0], CPoint(1000, 1365));
    EXPECT_EQ(lines.back().points[1], CPoint(1000, 1634));
    EXPECT_EQ(lines.back().pen.color, RGB(0, 200, 0));
    EXPECT_TRUE(Glyph(DrawCall::Polygon).empty());
}

TEST_F(Glyphs, DeadlineListedBeforeItsCompletionAtTheSameTime)
{
    Walk({{0, RELEASE}, {0, START}, {630, DEADLINE}, {630, COMPLETE}});
    // Nothing for the deadline: the list holds the completion at its time.
    EXPECT_TRUE(Glyph(DrawCall::Polygon).empty());
    for (const Segment& s : GlyphLines()) {
        // Neither form of the deadline may appear: this excludes the line shared by the met and
        // missed forms, and the check on x 1001 excludes the second line of a missed one. The
        // completion arrow only uses x 981, 1000 and 1019, so it cannot trip either check.
        EXPECT_NE(s, (Segment{{1000, 1365}, {1000, 1634}}));
        EXPECT_NE(s.from.x, 1001);
    }
    for (const DrawCall& c : Glyph(DrawCall::Line))
        EXPECT_NE(c.pen.color, RGB(0, 200, 0));
}

TEST_F(Glyphs, LaterReleaseOfAnUnfinishedJobFillsBlue)
{
    // A new release closes the bar of a job that never completed. The bar ends at the release, 370
    // + 500 = 870.
    Walk({{0, RELEASE}, {0, START}, {500, RELEASE}});
    const std::vector<DrawCall> fills = Glyph(DrawCall::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, CRect(370, kBase, 870, kBase + 192));
    EXPECT_EQ(fills[0].brush.color, RGB(0, 0, 255));
}

TEST_F(Glyphs, PreemptionBarsAreYellowBetweenBlueOnes)
{
    // Each event closes the segment before it: the preemption fills 0 to 100 blue, the resumption
    // 100 to 300 yellow, the completion 300 to 400 blue. Neighbouring bars share their edge, at
    // 470 and 670, so there is no gap.
    Walk({{0, RELEASE}, {0, START}, {100, PREEMPTED}, {300, RESUME}, {400, COMPLETE}});
    const std::vector<DrawCall> fills = Glyph(DrawCall::FillRect);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].rect, CRect(370, kBase, 470, kBase + 192));
    EXPECT_EQ(fills[0].brush.color, RGB(0, 0, 255));
    EXPECT_EQ(fills[1].rect, CRect(470, kBase, 670, kBase + 192));
    EXPECT_EQ(fills[1].brush.color, RGB(255, 255, 0));
    EXPECT_EQ(fills[2].rect, CRect(670, kBase, 770, kBase + 192));
    EXPECT_EQ(fills[2].brush.color, RGB(0, 0, 255));
}

TEST_F(Glyphs, PreemptionBeforeTheStartOnlyOpensTheBar)
{
    // The job has not started, so the preemption has no running segment to fill blue. It only
    // marks where the yellow bar begins, 370 + 50 = 420, and the resumption ends it at 570.
    Walk({{0, RELEASE}, {50, PREEMPTED}, {200, RESUME}});
    const std::vector<DrawCall> fills = Glyph(DrawCall::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, CRect(420, kBase, 570, kBase + 192));
    EXPECT_EQ(fills[0].brush.color, RGB(255, 255, 0));
}

TEST_F(Glyphs, NestedPreemptionsShareTheOutermostStart)
{
    Walk({{0, RELEASE},
          {0, START},
          {100, PREEMPTED},
          {150, PREEMPTED},
          {200, RESUME},
          {300, RESUME},
          {400, RELEASE}});
    // The order of the fills matters because they overlap. The second one paints blue up to 520,
    // and the yellow ones from 470 then cover that part. What remains visible is blue to 470,
    // yellow to 670 and blue to 770.
    const std::vector<DrawCall> fills = Glyph(DrawCall::FillRect);
    ASSERT_EQ(fills.size(), 5u);
    // The inner preemption fills blue again from the segment start.
    EXPECT_EQ(fills[1].rect, CRect(370, kBase, 520, kBase + 192));
    EXPECT_EQ(fills[1].brush.color, RGB(0, 0, 255));
    // Both resumptions fill yellow from the outer preemption.
    EXPECT_EQ(fills[2].rect, CRect(470, kBase, 570, kBase + 192));
    EXPECT_EQ(fills[3].rect, CRect(470, kBase, 670, kBase + 192));
    EXPECT_EQ(fills[3].brush.color, RGB(255, 255, 0));
    // Back at depth 0: the release fills the rest of the job blue.
    EXPECT_EQ(fills[4].rect, CRect(670, kBase, 770, kBase + 192));
}

TEST_F(Glyphs, ListWithoutLeadingReleaseStartsAtThePlotsLeftEdge)
{
    // With neither release nor start in the list, the bar begins at time 0, x 370, and the
    // completion still fills it up to 670.
    Walk({{300, COMPLETE}});
    const std::vector<DrawCall> fills = Glyph(DrawCall::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, CRect(370, kBase, 670, kBase + 192));
}

TEST_F(Glyphs, BlockAndFreeCodesDrawNothingAndKeepTheState)
{
    Walk({{0, RELEASE}, {0, START}, {100, BLOCK}, {150, 7}, {170, 8}, {300, COMPLETE}});
    // A copy, because the list it comes from is cleared on the next line.
    const std::vector<DrawCall> withBlock = f.dc().m_calls;
    f.dc().m_calls.clear();
    // A second chart walks the same job without the three extra events. Equal calls show both that
    // those codes draw nothing and that they leave the bar's start alone. Pens and brushes are not
    // compared.
    ChartFixture g;
    g.AddChannels(4, 2035.0);
    g.SetFont(59);
    g.Channel(0).AddEvent(0, RELEASE);
    g.Channel(0).AddEvent(0, START);
    g.Channel(0).AddEvent(300, COMPLETE);
    g.chart.DrawChannels();
    ASSERT_EQ(withBlock.size(), g.dc().m_calls.size());
    for (size_t i = 0; i < withBlock.size(); ++i) {
        EXPECT_EQ(withBlock[i].kind, g.dc().m_calls[i].kind) << i;
        EXPECT_EQ(withBlock[i].points, g.dc().m_calls[i].points) << i;
        EXPECT_EQ(withBlock[i].rect, g.dc().m_calls[i].rect) << i;
    }
}

TEST_F(Glyphs, UnknownCodeIsReportedAndTheWalkGoesOn)
{
    // Has to exist before the walk so that it collects the messages the walk shows.
    RecordingUi ui;
    Walk({{0, RELEASE}, {0, START}, {100, 12}, {150, 0}, {300, COMPLETE}});
    ASSERT_EQ(ui.messages.size(), 2u); // once per such event
    EXPECT_EQ(ui.messages[0].text, "Something Wrong");
    EXPECT_EQ(Glyph(DrawCall::FillRect).size(), 1u); // the completion was still drawn
}

TEST_F(Glyphs, EventsAfterTheRangeAreNotDrawn)
{
    // Lowering the range after the layout keeps time t at x 370 + t while moving the cut-off. The
    // completion at 1000.5 then falls just past the limit, and its bar is dropped as a whole
    // instead of being cut at the range's end.
    f.chart.m_DataScale[0].xmax = 1000.0; // the units stay as laid out
    Walk({{0, RELEASE}, {1000.5, COMPLETE}, {1200, RELEASE}});
    EXPECT_TRUE(Glyph(DrawCall::FillRect).empty());
    EXPECT_EQ(Glyph(DrawCall::Line).size(), 3u); // the first release only
}

TEST_F(Glyphs, EveryChannelGetsItsNameAndItsOwnRow)
{
    f.Channel(2).AddEvent(630, RELEASE);
    f.chart.DrawChannels();
    EXPECT_EQ(f.chart.m_nYGrid, 4);
    EXPECT_EQ(TextOf(f.dc()), "T0T1T2T3");
    // Channel 2's baseline is ChannelY(3) = 595.
    EXPECT_EQ(GlyphLines().at(1), (Segment{{1019, 563}, {1000, 595}}));
}

TEST(GlyphSizes, ManyChannelsUseTheSmallestMarker)
{
    ChartFixture f;
    f.AddChannels(36, 2035.0); // pitch 42: bar 21, marker 2 raised to 6, deadline 29
    f.Channel(0).AddEvent(0, RELEASE);
    f.Channel(0).AddEvent(630, DEADLINE);
    f.chart.DrawChannels();
    // Taken from the chart, so the test checks only the marker's offsets: the diamond's centre is
    // 29 above the baseline and its corners 6 away, from base + 23 to base + 35.
    const int base = f.chart.ChannelY(0, 1);
    const std::vector<DrawCall> polygons = CallsOfKind(f.dc(), DrawCall::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].points,
              (std::vector<CPoint>{{994, base + 29}, {1000, base + 35}, {1006, base + 29}, {1000, base + 23}}));
}

TEST(GlyphSizes, PrintModeScalesMarkers)
{
    ChartFixture f;
    f.chart.m_bPrinting = true;
    f.chart.m_nPrintScale = 3;
    // Size 6 times print scale 3 puts the corners 18 from the centre.
    f.chart.DrawMarker(0, 0, FILLED_DIAMOND, 6, RGB(1, 2, 3));
    EXPECT_EQ(CallsOfKind(f.dc(), DrawCall::Polygon).at(0).points,
              (std::vector<CPoint>{{-18, 0}, {0, 18}, {18, 0}, {0, -18}}));
}

TEST(EventStyles, EveryConstructionFillsTheTable)
{
    // The table is static and shared by all charts, so it is spoiled first. Otherwise values left
    // by an earlier chart could hide a constructor that does not write them.
    CScheduleChart::s_EventStyle[RELEASE] = {0, 0};
    CScheduleChart chart;
    const EventStyle* s = CScheduleChart::s_EventStyle;
    EXPECT_EQ(s[RELEASE].shape, TRIANGLE_UP);
    EXPECT_EQ(s[RELEASE].colour, RGB(200, 0, 0));
    EXPECT_EQ(s[START].colour, RGB(0, 0, 0));
    EXPECT_EQ(s[COMPLETE].shape, TRIANGLE_DOWN);
    EXPECT_EQ(s[COMPLETE].colour, RGB(0, 0, 255));
    EXPECT_EQ(s[PREEMPTED].colour, RGB(0, 0, 255));
    EXPECT_EQ(s[RESUME].colour, RGB(255, 255, 0));
    for (int code : {0, 5, 7, 8, 9}) {
        EXPECT_EQ(s[code].shape, 0) << code;
        EXPECT_EQ(s[code].colour, 0u) << code;
    }
}

// ---------------------------------------------------------------------------
// The marker shapes, size 6 at (0, 0) with the identity mapping.

struct MarkerCase {
    const char* name;
    int shape;
    // Lines are compared in drawing order and direction, so a shape that starts from another
    // corner fails even if it looks the same.
    std::vector<Segment> lines;
    // Empty means that the shape must not draw a polygon.
    std::vector<CPoint> polygon;
    // A default CRect means that no filled rectangle is expected.
    CRect fill;
};

class MarkerTable : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTable, DrawsItsCorners)
{
    const MarkerCase& k = GetParam();
    ChartFixture f;
    // The handles selected before the call are compared again at the end, also for shapes that
    // draw nothing.
    HPEN pen = f.dc().GetCurrentPen();
    HBRUSH brush = f.dc().GetCurrentBrush();
    f.chart.DrawMarker(0, 0, k.shape, 6, RGB(10, 20, 30));

    EXPECT_EQ(LinesOf(f.dc()), k.lines) << k.name;
    const std::vector<DrawCall> polygons = CallsOfKind(f.dc(), DrawCall::Polygon);
    if (k.polygon.empty()) {
        EXPECT_TRUE(polygons.empty()) << k.name;
    } else {
        ASSERT_EQ(polygons.size(), 1u) << k.name;
        EXPECT_EQ(polygons[0].points, k.polygon) << k.name;
    }
    const std::vector<DrawCall> fills = CallsOfKind(f.dc(), DrawCall::FillRect);
    if (k.fill == CRect()) {
        EXPECT_TRUE(fills.empty()) << k.name;
    } else {
        ASSERT_EQ(fills.size(), 1u) << k.name;
        EXPECT_EQ(fills[0].rect, k.fill) << k.name;
        EXPECT_EQ(fills[0].brush.color, RGB(10, 20, 30)) << k.name;
    }
    for (const DrawCall& c : f.dc().m_calls)
        EXPECT_EQ(c.pen.color, RGB(10, 20, 30)) << k.name;
    // Its own pen and brush are gone again, whatever the shape.
    EXPECT_EQ(f.dc().GetCurrentPen(), pen) << k.name;
    EXPECT_EQ(f.dc().GetCurrentBrush(), brush) << k.name;
}

// Slanted arms are cut to whole units: the cross ends at 4 (6 * 0.707 = 4.24), the star at 3 and 5
// (6 * 0.5 and 6 * 0.866 = 5.2). Numbers between or outside the known shapes, 3, 7, -1 and 13,
// draw nothing.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MarkerTable,
    ::testing::Values(
        MarkerCase{"plus", PLUS, {{{-6, 0}, {6, 0}}, {{0, -6}, {0, 6}}}, {}, {}},
        MarkerCase{"cross", CROSS, {{{4, -4}, {-4, 4}}, {{-4, -4}, {4, 4}}}, {}, {}},
        MarkerCase{"star", STAR, {{{-6, 0}, {6, 0}}, {{-3, 5}, {3, -5}}, {{-3, -5}, {3, 5}}}, {}, {}},
        MarkerCase{"none 3", 3, {}, {}, {}},
        MarkerCase{"triangle up", TRIANGLE_UP, {{{-6, -9}, {6, -9}}, {{6, -9}, {0, 0}}, {{0, 0}, {-6, -9}}}, {}, {}},
        MarkerCase{"diamond",
                   DIAMOND,
                   {{{-6, 0}, {0, 6}}, {{0, 6}, {6, 0}}, {{6, 0}, {0, -6}}, {{0, -6}, {-6, 0}}},
                   {},
                   {}},
        MarkerCase{"square",
                   SQUARE,
                   {{{-6, -6}, {6, -6}}, {{6, -6}, {6, 6}}, {{6, 6}, {-6, 6}}, {{-6, 6}, {-6, -6}}},
                   {},
                   {}},
        MarkerCase{"none 7", 7, {}, {}, {}},
        MarkerCase{"filled triangle under", FILLED_TRIANGLE_UNDER, {}, {{-6, 0}, {6, 0}, {0, -9}}, {}},
        MarkerCase{"filled triangle down", FILLED_TRIANGLE_DOWN, {}, {{-6, 9}, {6, 9}, {0, 0}}, {}},
        MarkerCase{"filled diamond", FILLED_DIAMOND, {}, {{-6, 0}, {0, 6}, {6, 0}, {0, -6}}, {}},
        MarkerCase{"filled square", FILLED_SQUARE, {}, {}, {-6, -6, 6, 6}},
        MarkerCase{"triangle down", TRIANGLE_DOWN, {{{-6, 9}, {6, 9}}, {{6, 9}, {0, 0}}, {{0, 0}, {-6, 9}}}, {}, {}},
        MarkerCase{"below 0", -1, {}, {}, {}}, MarkerCase{"above 12", 13, {}, {}, {}}),
    [](const auto& info) { return CaseName(info.index, info.param.name); });

TEST(Marker, MinusOneDrawsWithWhatIsSelected)
{
    ChartFixture f;
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(5, 6, 7));
    HBRUSH brush = CreateSolidBrush(RGB(8, 9, 10));
    HGDIOBJ oldPen = f.dc().SelectObject(pen);
    HGDIOBJ oldBrush = f.dc().SelectObject(brush);
    // CLR_CURRENT makes the marker use the pen and brush already selected, so the recorded colours
    // must be the test's own.
    f.chart.DrawMarker(0, 0, FILLED_DIAMOND, 6, CLR_CURRENT);
    f.chart.DrawMarker(0, 0, FILLED_SQUARE, 6, CLR_CURRENT);
    const std::vector<DrawCall>& calls = f.dc().m_calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].pen.color, RGB(5, 6, 7));
    EXPECT_EQ(calls[0].brush.color, RGB(8, 9, 10));
    EXPECT_EQ(calls[1].brush.color, RGB(8, 9, 10));
    // GDI objects must be deselected before they are deleted, so the old pen and brush go back
    // first.
    f.dc().SelectObject(oldPen);
    f.dc().SelectObject(oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(Marker, PolygonsAreMappedButNotClipped)
{
    ChartFixture f;
    // The region covers only 0 to 10 in both directions, so a marker at (100, 100) lies wholly
    // outside it.
    f.chart.m_paint.m_ClipRegion = CClipRegion(CRect(0, 10, 10, 0));
    f.chart.m_paint.m_nDrawZoom = 2000;
    f.chart.m_paint.m_ptDrawOrigin = CPoint(5, 5);
    f.chart.DrawMarker(100, 100, FILLED_DIAMOND, 6, RGB(1, 1, 1));
    // Zoom 2000 doubles and the origin is then subtracted: 100 * 2 - 5 = 195 for the centre. The
    // size doubles too, so the corners are 12 away, at 183 and 207.
    EXPECT_EQ(CallsOfKind(f.dc(), DrawCall::Polygon).at(0).points,
              (std::vector<CPoint>{{183, 195}, {195, 207}, {207, 195}, {195, 183}}));
    f.chart.DrawMarker(100, 100, PLUS, 6, RGB(1, 1, 1)); // lines are clipped away
    EXPECT_TRUE(CallsOfKind(f.dc(), DrawCall::Line).empty());
}
