// The jobs-only view on the recording context: a row's yellow bars are its
// stretches of higher-priority work cut to the times one of its jobs is
// pending (release to completion), and everything else is drawn as in the
// full view, call for call.
#include "CaseName.h"
#include "ChartTestSupport.h"
#include "RecordingUi.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <utility>

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);

using Bars = std::vector<std::pair<int, int>>; // left and right chart x

bool IsYellowBar(const DrawCall& c)
{
    return c.kind == DrawCall::FillRect && c.brush.color == kYellow;
}

// The yellow bars of each row, by the row's baseline, in drawing order.
std::map<int, Bars> YellowBarsByBaseline(const CRecordingDC& dc)
{
    std::map<int, Bars> bars;
    for (const DrawCall& c : dc.m_calls)
        if (IsYellowBar(c))
            bars[c.rect.top].emplace_back(c.rect.left, c.rect.right);
    return bars;
}

// Two recorded calls alike in what they draw and with what.
bool SameRecordedCall(const DrawCall& a, const DrawCall& b)
{
    return a.kind == b.kind && a.points == b.points && a.rect == b.rect && a.text == b.text
        && a.pen.color == b.pen.color && a.pen.penStyle == b.pen.penStyle && a.brush.color == b.brush.color
        && a.brush.hollow == b.brush.hollow && a.deviceClip == b.deviceClip;
}

std::vector<DrawCall> AllButYellowBars(const CRecordingDC& dc)
{
    std::vector<DrawCall> calls;
    for (const DrawCall& c : dc.m_calls)
        if (!IsYellowBar(c))
            calls.push_back(c);
    return calls;
}

// tasks/example.txt scheduled by period on the window's page at 100 %.
class JobsOnlyExample : public ::testing::Test {
protected:
    JobsOnlyExample()
    {
        RecordingUi quiet; // the passes' progress lines
        f.chart.AddTask(0, "Sensor", 4, 5, 0, 1, 0.0);
        f.chart.AddTask(0, "Control", 3, 8, 0, 2, 0.0);
        f.chart.AddTask(0, "Logger", 2, 10, 0, 3, 0.0);
        f.chart.AddTask(0, "Telemetry", 1, 20, 12, 5, 0.0);
        f.chart.m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD);
        scheduled = f.chart.Schedule(0, 0.0);
        f.LayOutPage();
        f.SetFont(59);
    }

    CRecordingDC& Draw(CRecordingDC& dc, bool jobsOnly)
    {
        f.chart.m_paint.m_pDC = &dc;
        f.chart.m_paint.m_bJobsOnly = jobsOnly;
        f.chart.DrawChannels();
        return dc;
    }

    int X(double t) const { return static_cast<int>(f.chart.TimeToX(0, t)); }
    int Baseline(int row) const { return f.chart.ChannelY(0, row + 1); }

    // The bars from time to time given, on chart x.
    Bars BarsAt(std::initializer_list<std::pair<double, double>> times) const
    {
        Bars bars;
        for (const auto& t : times)
            bars.emplace_back(X(t.first), X(t.second));
        return bars;
    }

    ChartFixture f;
    bool scheduled = false;
};

TEST_F(JobsOnlyExample, FullViewDrawsEveryStretchOfHigherWork)
{
    ASSERT_TRUE(scheduled);
    CRecordingDC dc;
    std::map<int, Bars> bars = YellowBarsByBaseline(Draw(dc, false));
    EXPECT_EQ(bars.count(Baseline(0)), 0u); // Sensor runs first
    EXPECT_EQ(bars[Baseline(1)], BarsAt({{0, 1}, {5, 6}, {10, 11}, {15, 16}}));
    EXPECT_EQ(bars[Baseline(2)], BarsAt({{0, 1}, {1, 3}, {5, 6}, {8, 10}, {10, 11}, {15, 16}, {16, 18}}));
    EXPECT_EQ(bars[Baseline(3)],
              BarsAt({{0, 1}, {1, 3}, {3, 5}, {5, 6}, {6, 7}, {8, 10}, {10, 11}, {11, 14}, {15, 16}, {16, 18}}));
    // The rows lie where the layout puts them: time 5 at a fifth of the way.
    EXPECT_EQ(X(5) - X(0), (X(20) - X(0)) / 4);
}

TEST_F(JobsOnlyExample, JobsOnlyKeepsTheStretchesWithinPendingJobs)
{
    ASSERT_TRUE(scheduled);
    CRecordingDC dc;
    std::map<int, Bars> bars = YellowBarsByBaseline(Draw(dc, true));
    EXPECT_EQ(bars.count(Baseline(0)), 0u);
    // Control's jobs are pending 0-3, 8-10 and 16-18: 5-6 and 15-16 lie
    // between jobs, 10-11 begins at the second one's completion.
    EXPECT_EQ(bars[Baseline(1)], BarsAt({{0, 1}}));
    // Logger's are pending 0-7, 10-14 and from 20: 8-10 and 15-18 go.
    EXPECT_EQ(bars[Baseline(2)], BarsAt({{0, 1}, {1, 3}, {5, 6}, {10, 11}}));
    // Telemetry's first job completes past the horizon: all of it stays.
    EXPECT_EQ(bars[Baseline(3)],
              BarsAt({{0, 1}, {1, 3}, {3, 5}, {5, 6}, {6, 7}, {8, 10}, {10, 11}, {11, 14}, {15, 16}, {16, 18}}));
}

TEST_F(JobsOnlyExample, BlueBarsGlyphsAndTextsStayCallForCall)
{
    ASSERT_TRUE(scheduled);
    CRecordingDC full, jobs;
    const std::vector<DrawCall> a = AllButYellowBars(Draw(full, false));
    const std::vector<DrawCall> b = AllButYellowBars(Draw(jobs, true));
    ASSERT_EQ(b.size(), a.size());
    for (size_t k = 0; k < a.size(); ++k)
        ASSERT_TRUE(SameRecordedCall(b[k], a[k])) << "call " << k;
    // Blue bars, markers and names are among them.
    EXPECT_GT(std::count_if(a.begin(), a.end(), [](const DrawCall& c) { return c.kind == DrawCall::Text; }), 0);
    EXPECT_GT(std::count_if(
                  a.begin(), a.end(),
                  [](const DrawCall& c) { return c.kind == DrawCall::FillRect && c.brush.color == RGB(0, 0, 255); }),
              0);
}

// Hand-made lists on the page of four channels, where time t lies at chart
// x 370 + t and channel 0's baseline is 1365.
struct StretchCase {
    const char* name;
    std::vector<std::pair<double, int>> events;
    Bars full;     // the yellow bars of the full view
    Bars jobsOnly; // and of the jobs-only view
};

void PrintTo(const StretchCase& k, std::ostream* os)
{
    *os << k.name;
}

Bars Shifted(const Bars& times)
{
    Bars bars;
    for (const auto& t : times)
        bars.emplace_back(370 + t.first, 370 + t.second);
    return bars;
}

const StretchCase kStretchCases[] = {
    {"StretchOverACompletionIsCutThere",
     {{0, RELEASE}, {0, START}, {100, PREEMPTED}, {150, COMPLETE}, {300, RESUME}},
     {{100, 300}},
     {{100, 150}}},
    {"StretchOverAReleaseStartsThere",
     {{0, RELEASE}, {0, START}, {50, COMPLETE}, {100, PREEMPTED}, {200, RELEASE}, {300, RESUME}, {400, COMPLETE}},
     {{100, 300}},
     {{200, 300}}},
    {"StretchOverTheGapBetweenTwoJobsKeepsBothEnds",
     {{0, RELEASE}, {0, START}, {100, PREEMPTED}, {150, COMPLETE}, {200, RELEASE}, {300, RESUME}},
     {{100, 300}},
     {{100, 150}, {200, 300}}},
    {"NestedStretchesAreCutAlike",
     {{0, RELEASE},
      {0, START},
      {50, COMPLETE},
      {100, PREEMPTED},
      {150, PREEMPTED},
      {200, RELEASE},
      {250, RESUME},
      {300, RESUME}},
     {{100, 250}, {100, 300}},
     {{200, 250}, {200, 300}}},
    {"StretchesBetweenJobsGoWhole",
     {{0, RELEASE}, {0, START}, {50, COMPLETE}, {100, PREEMPTED}, {200, RESUME}, {300, RELEASE}},
     {{100, 200}},
     {}},
    {"StretchEndingAtAReleaseGoes",
     {{0, RELEASE}, {0, START}, {50, COMPLETE}, {100, PREEMPTED}, {200, RESUME}, {200, RELEASE}},
     {{100, 200}},
     {}},
    // The second job waits for the first: it is pending from its release at
    // 100 to the second completion, at 300, not to the first one at 200.
    {"JobWaitingForItsPredecessorPendsToItsOwnCompletion",
     {{0, RELEASE},
      {0, START},
      {50, PREEMPTED},
      {70, RESUME},
      {100, RELEASE},
      {200, COMPLETE},
      {250, PREEMPTED},
      {280, RESUME},
      {300, COMPLETE},
      {320, PREEMPTED},
      {350, RESUME}},
     {{50, 70}, {250, 280}, {320, 350}},
     {{50, 70}, {250, 280}}},
    {"JobWithoutACompletionPendsToTheEnd",
     {{0, RELEASE}, {0, START}, {100, PREEMPTED}, {200, RESUME}, {1500, PREEMPTED}, {1600, RESUME}},
     {{100, 200}, {1500, 1600}},
     {{100, 200}, {1500, 1600}}},
};

class JobsOnlyStretches : public ::testing::TestWithParam<StretchCase> {};

TEST_P(JobsOnlyStretches, YellowBarsAreCutToThePendingJobs)
{
    const StretchCase& k = GetParam();
    for (const bool jobsOnly : {false, true}) {
        ChartFixture f;
        f.AddChannels(4, 2035.0);
        for (const auto& e : k.events)
            f.Channel(0).AddEvent(e.first, e.second);
        f.chart.m_paint.m_bJobsOnly = jobsOnly;
        f.chart.DrawChannels();
        std::map<int, Bars> bars = YellowBarsByBaseline(f.dc());
        EXPECT_EQ(bars[1365], Shifted(jobsOnly ? k.jobsOnly : k.full)) << (jobsOnly ? "jobs only" : "full view");
        // Each bar is the bar's full height.
        for (const DrawCall& c : f.dc().m_calls) {
            if (IsYellowBar(c)) {
                EXPECT_EQ(c.rect.bottom, 1365 + 192);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, JobsOnlyStretches, ::testing::ValuesIn(kStretchCases),
                         [](const ::testing::TestParamInfo<StretchCase>& info) {
                             return CaseName(info.index, info.param.name);
                         });

} // namespace
