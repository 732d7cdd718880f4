// List queries, free-time bounds and region arithmetic of the preemption
// and completion passes.
#include "ModelTestSupport.h"
#include "RecordingUi.h"
#include "model/ScheduleProgress.h"
#include "platform/PlatformUi.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// A channel holding exactly the given events, in the given order.
struct ListFixture {
    CTaskChannel c;
    explicit ListFixture(const KindTimes& events)
    {
        c.SetEventCapacity(16);
        for (const auto& e : events)
            c.AddEvent(e.second, e.first);
    }
};

} // namespace

TEST(FindEvent, ForwardFindsTheFirstOfTheKindStrictlyAfter)
{
    ListFixture f({{RELEASE, 0}, {PREEMPTED, 2}, {RESUME, 4}, {PREEMPTED, 6}, {RESUME, 8}});
    EXPECT_EQ(f.c.FindEvent(2, PREEMPTED, +1), 6);
    EXPECT_EQ(f.c.FindEvent(1.9, PREEMPTED, +1), 2);
    EXPECT_EQ(f.c.FindEvent(8, RESUME, +1), 0.0); // none: 0.0
}

TEST(FindEvent, BackwardFindsTheLastOfTheKindBeforeTheFirstEventAtOrAfter)
{
    ListFixture f({{RELEASE, 0}, {PREEMPTED, 2}, {RESUME, 4}, {PREEMPTED, 6}, {RESUME, 8}});
    EXPECT_EQ(f.c.FindEvent(5, PREEMPTED, -1), 2);
    EXPECT_EQ(f.c.FindEvent(6, PREEMPTED, -1), 2);        // the event at 6 itself is not before
    EXPECT_EQ(f.c.FindEvent(6 + 1e-6, PREEMPTED, -1), 2); // tolerantly at 6
    EXPECT_EQ(f.c.FindEvent(7, PREEMPTED, -1), 6);
}

TEST(FindEvent, BackwardWidensOneIndexPerRoundAndCanReturnALaterEvent)
{
    // At t = 1 the first event at or after is index 0; the first round looks
    // at index 0 only, the next round at index 0 again, the third at 1 and 0:
    // the RESUME at 2 is found although it lies after t.
    ListFixture f({{RELEASE, 1}, {RESUME, 2}, {START, 3}});
    EXPECT_EQ(f.c.FindEvent(1, RESUME, -1), 2);
}

TEST(FindEvent, BackwardWithNothingAtOrAfterFindsNothing)
{
    ListFixture f({{RESUME, 1}, {START, 2}});
    EXPECT_EQ(f.c.FindEvent(10, RESUME, -1), 0.0);
}

TEST(HasEvent, IsExactWithoutTolerance)
{
    ListFixture f({{PREEMPTED, 2}});
    EXPECT_TRUE(f.c.HasEvent(2, PREEMPTED));
    EXPECT_FALSE(f.c.HasEvent(2 + 1e-9, PREEMPTED));
    EXPECT_FALSE(f.c.HasEvent(2, RESUME));
}

TEST(IsPreemptedAt, ExactEventsDecideFirst)
{
    ListFixture f({{RELEASE, 0}, {PREEMPTED, 2}, {RESUME, 4}, {RELEASE, 5}});
    EXPECT_TRUE(f.c.IsPreemptedAt(2));
    EXPECT_FALSE(f.c.IsPreemptedAt(4));
    EXPECT_FALSE(f.c.IsPreemptedAt(4.5));
}

TEST(IsPreemptedAt, TheWideningBackwardSearchDecidesBetweenEvents)
{
    // Inside the pair, the backward search for a RESUME widens past t and
    // finds the RESUME at 4, so t = 3 does not count as preempted; without an
    // event after the RESUME it finds none and t = 3 counts as preempted.
    ListFixture followed({{RELEASE, 0}, {PREEMPTED, 2}, {RESUME, 4}, {RELEASE, 5}});
    EXPECT_FALSE(followed.c.IsPreemptedAt(3));
    ListFixture last({{RELEASE, 0}, {PREEMPTED, 2}, {RESUME, 4}});
    EXPECT_TRUE(last.c.IsPreemptedAt(3));
}

TEST(IsPreemptedAt, EventsJustBeforeTheTimeAreBeforeIt)
{
    // A higher task's stretch that ends three millionths before a release
    // (two sums of different times): the task is free at the release. Were
    // the RESUME taken as at the release, the older pair would decide, and
    // the task would wait for a RESUME that never comes.
    ListFixture resumed(
        {{RELEASE, 0}, {PREEMPTED, 1}, {RESUME, 2}, {PREEMPTED, 3}, {RESUME, 5 - 3e-6}, {RELEASE, 5}});
    EXPECT_FALSE(resumed.c.IsPreemptedAt(5));
    RecordingUi ui;
    EXPECT_EQ(resumed.c.NextRunnableTime(5), 5);
    EXPECT_TRUE(ui.messages.empty());
    // One that begins just before it: the task waits for its end.
    ListFixture preempted(
        {{RELEASE, 0}, {PREEMPTED, 2}, {RESUME, 4}, {PREEMPTED, 5 - 3e-6}, {RESUME, 7}, {RELEASE, 8}});
    EXPECT_TRUE(preempted.c.IsPreemptedAt(5));
    EXPECT_EQ(preempted.c.NextRunnableTime(5), 7);
}

TEST(NextRunnableTime, SkipsToTheNextResume)
{
    ListFixture f({{PREEMPTED, 2}, {RESUME, 4}});
    RecordingUi ui;
    EXPECT_EQ(f.c.NextRunnableTime(3), 4);
    EXPECT_EQ(f.c.NextRunnableTime(1), 4); // the search from the list's start sees the PREEMPTED at 2
    EXPECT_EQ(f.c.NextRunnableTime(5), 5);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(NextRunnableTime, MissingResumeShowsWrongAndFallsBackToZero)
{
    ListFixture f({{PREEMPTED, 2}, {RELEASE, 5}});
    RecordingUi ui;
    EXPECT_EQ(f.c.NextRunnableTime(3), 0.0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], (RecordingUi::Message{"wrong", "Error"}));
}

TEST(NextRunnableTime, FallBackThatWouldRepeatForEverStops)
{
    // 3 falls back to 0, which runs on to 1, which is preempted with no
    // RESUME after it and falls back to 0 again: the walk would go round for
    // ever, showing the message each time.
    ListFixture loops({{PREEMPTED, 0}, {RESUME, 1}, {PREEMPTED, 1}, {PREEMPTED, 2}, {RELEASE, 5}});
    RecordingUi ui;
    const double t = loops.c.NextRunnableTime(3);
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST(NextRunnableTime, FallBackThatRecoversGoesOnLikeTheWalk)
{
    // From 3 the walk falls back to 0, which is preempted until 1: it goes on
    // and returns 1, as the walk has always done.
    ListFixture f({{PREEMPTED, 0}, {RESUME, 1}, {PREEMPTED, 2}, {RELEASE, 5}});
    RecordingUi ui;
    EXPECT_EQ(f.c.NextRunnableTime(3), 1);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(NextRunnableTime, PreemptedAtZeroForGoodStops)
{
    ListFixture f({{PREEMPTED, 0}});
    RecordingUi ui;
    EXPECT_EQ(f.c.NextRunnableTime(0), 0.0);
}

TEST(GetFreeTimeBound, SplitsTheDemandAroundPreemptions)
{
    ListFixture f({{RELEASE, 0}, {PREEMPTED, 1}, {RESUME, 3}, {PREEMPTED, 4}, {RESUME, 6}});
    TimeInterval out[8];
    ASSERT_EQ(f.c.GetFreeTimeBound(0, 3, out, 8), 3);
    EXPECT_EQ(out[0].start, 0);
    EXPECT_EQ(out[0].end, 1);
    EXPECT_EQ(out[1].start, 3);
    EXPECT_EQ(out[1].end, 4);
    EXPECT_EQ(out[2].start, 6);
    EXPECT_EQ(out[2].end, 7);
}

TEST(GetFreeTimeBound, TinyDemandIsRaised)
{
    ListFixture f({{RELEASE, 0}});
    TimeInterval out[2];
    ASSERT_EQ(f.c.GetFreeTimeBound(5, 0, out, 2), 1);
    EXPECT_EQ(out[0].start, 5);
    EXPECT_EQ(out[0].end, 5 + 1e-6);
}

TEST(GetFreeTimeBound, OverflowShowsTheMessageAndReturnsZero)
{
    ListFixture f({{PREEMPTED, 1}, {RESUME, 2}, {PREEMPTED, 3}, {RESUME, 4}});
    RecordingUi ui;
    TimeInterval out[2];
    EXPECT_EQ(f.c.GetFreeTimeBound(0, 10, out, 2), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], (RecordingUi::Message{"Error", "GetFreeTimeBound() needs more memory"}));
}

struct RegionCase {
    const char* name;
    TimeInterval busy;
    TimeInterval region;
    int result;
    TimeInterval first;
    TimeInterval second;
};

class PreemptRegionTable : public ::testing::TestWithParam<RegionCase> {};

TEST_P(PreemptRegionTable, BusyMinusRegion)
{
    const RegionCase& k = GetParam();
    CTaskChannel c;
    TimeInterval first{-1, -1};
    TimeInterval second{-1, -1};
    EXPECT_EQ(c.PreemptRegion(first, k.busy, k.region, second), k.result);
    EXPECT_EQ(first.start, k.first.start);
    EXPECT_EQ(first.end, k.first.end);
    if (k.result == 2) {
        EXPECT_EQ(second.start, k.second.start);
        EXPECT_EQ(second.end, k.second.end);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreemptRegionTable,
    ::testing::Values(RegionCase{"Apart", {0, 2}, {5, 5}, 0, {0, 2}, {}},
                      RegionCase{"InsideTheRegion", {2, 3}, {1, 4}, -1, {2, 3}, {}},
                      RegionCase{"StartsAtAnInstantRegion", {5, 7}, {5, 5}, 1, {5, 7}, {}},
                      RegionCase{"PartAfterTheRegion", {2, 6}, {1, 4}, 1, {4, 6}, {}},
                      RegionCase{"EndsAtAnInstantRegion", {0, 5}, {5, 5}, 1, {0, 5}, {}},
                      RegionCase{"PartBeforeTheRegion", {0, 3}, {2, 5}, 1, {0, 2}, {}},
                      RegionCase{"InstantRegionStrictlyInside", {0, 12}, {5, 5}, 2, {0, 5}, {5, 12}},
                      // A few millionths from the region count: no piece of the higher
                      // task's work is lost, however short.
                      RegionCase{"EndsJustAfterAnInstantRegion", {0, 5 + 5e-6}, {5, 5}, 2, {0, 5}, {5, 5 + 5e-6}},
                      RegionCase{"StartsJustBeforeAnInstantRegion", {5 - 5e-6, 7}, {5, 5}, 2, {5 - 5e-6, 5}, {5, 7}},
                      RegionCase{"AroundAnInstantRegionWithinTheTolerance",
                                 {5 - 4e-6, 5 + 4e-6},
                                 {5, 5},
                                 2,
                                 {5 - 4e-6, 5},
                                 {5, 5 + 4e-6}},
                      RegionCase{"EndsJustInsideARegion", {0, 4 - 5e-6}, {4, 7}, 0, {0, 4 - 5e-6}, {}},
                      // A region of some length tells its start (end of the first part) from
                      // its end (start of the second part).
                      RegionCase{"RegionStrictlyInside", {0, 12}, {4, 7}, 2, {0, 4}, {7, 12}}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

TEST(PreemptRegion, NotANumberShowsSomethingWrong)
{
    RecordingUi ui;
    CTaskChannel c;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TimeInterval first, second;
    EXPECT_EQ(c.PreemptRegion(first, {nan, nan}, {0, 2}, second), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], (RecordingUi::Message{"Something Wrong", "PreemptRegion()"}));
}

namespace {

// A channel of the preemption pass with a list made by hand.
void SetUpPassChannel(CTaskChannel& c, double period, double computation, double start, const KindTimes& events)
{
    c.m_period = period;
    c.m_computation = computation;
    c.m_start = start;
    c.m_horizon = 10;
    c.SetEventCapacity(400);
    for (const auto& e : events)
        c.AddEvent(e.second, e.first);
}

} // namespace

namespace {

// A list whose last PREEMPTED has no RESUME after it: a job with more demand
// than the free time before it walks back to the start and round again, until
// its work buffer is full.
KindTimes WalkThatComesRound()
{
    return {{PREEMPTED, 1}, {RESUME, 2}, {PREEMPTED, 3}};
}

} // namespace

TEST(RunPreemptionPass, MessageBoxesComeInTheOrderOfTheHigherTask)
{
    // The highest task's one job meets a PREEMPTED without a RESUME after it
    // ("wrong"); the second task's one job walks round its list until the
    // work buffer is full. Each lower task asks each higher task for the job
    // again and sees its box again: taken by higher task, every "wrong" comes
    // before every full buffer.
    CTaskChannel c[4];
    SetUpPassChannel(c[0], 10, 1, 3, {{PREEMPTED, 2}, {RELEASE, 5}});
    SetUpPassChannel(c[1], 1000, 500, 0, WalkThatComesRound());
    SetUpPassChannel(c[2], 1000, 1, 0, {{RELEASE, 0}});
    SetUpPassChannel(c[3], 1000, 1, 0, {{RELEASE, 0}});
    CTaskChannel* const channels[4] = {&c[0], &c[1], &c[2], &c[3]};
    RecordingUi ui;
    ASSERT_TRUE(RunPreemptionPass(channels, 4, nullptr));
    const RecordingUi::Message wrong{"wrong", "Error"};
    const RecordingUi::Message full{"Error", "GetFreeTimeBound() needs more memory"};
    EXPECT_EQ(ui.messages, (std::vector<RecordingUi::Message>{wrong, wrong, wrong, full, full}));
}

TEST(RunPreemptionPass, IntervalsComputedAheadShowNoBoxOfTheirOwn)
{
    // The second task's intervals are computed ahead, as soon as its list is
    // complete; its job walks round its list until the work buffer is full.
    // Nothing is shown then, and each lower task still sees the box once,
    // when it asks for that job.
    CTaskChannel c[4];
    SetUpPassChannel(c[0], 1000, 1, 0, {{RELEASE, 0}});
    SetUpPassChannel(c[1], 1000, 500, 0, WalkThatComesRound());
    SetUpPassChannel(c[2], 1000, 1, 0, {{RELEASE, 0}});
    SetUpPassChannel(c[3], 1000, 1, 0, {{RELEASE, 0}});
    CTaskChannel* const channels[4] = {&c[0], &c[1], &c[2], &c[3]};
    RecordingUi ui;
    ASSERT_TRUE(RunPreemptionPass(channels, 4, nullptr));
    const RecordingUi::Message full{"Error", "GetFreeTimeBound() needs more memory"};
    EXPECT_EQ(ui.messages, (std::vector<RecordingUi::Message>{full, full}));
}

namespace {

// Tells the platform UI at every report, as the window's progress does.
class ReportingProgress : public ScheduleProgress {
public:
    int reports = 0;

protected:
    void Report() override
    {
        ++reports;
        PlatformUi().ComputationProgress("Computing the preemptions", reports, 0);
    }
};

} // namespace

TEST(RunPreemptionPass, EveryProgressReportReachesThePlatformUi)
{
    // The window's bar and its Cancel hear of the pass only through these
    // reports, made between the jobs of every pair.
    CTaskChannel c[3];
    SetUpPassChannel(c[0], 0.25, 0.05, 0, {{RELEASE, 0}});
    SetUpPassChannel(c[1], 1, 0.1, 0, {{RELEASE, 0}});
    SetUpPassChannel(c[2], 10, 1, 0, {{RELEASE, 0}});
    ReportingProgress progress;
    progress.SetJobsPerReport(1);
    for (CTaskChannel& channel : c)
        channel.SetProgress(&progress);
    CTaskChannel* const channels[3] = {&c[0], &c[1], &c[2]};
    RecordingUi ui;
    ASSERT_TRUE(RunPreemptionPass(channels, 3, nullptr));
    EXPECT_GT(progress.reports, 10);
    EXPECT_EQ(static_cast<int>(ui.progress.size()), progress.reports);
}
