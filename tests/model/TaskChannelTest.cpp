// The channel's event list: tolerant comparisons, event order, the exchange
// sort and the periodic pass (its growth and room: EventListTest.cpp).
#include "CaseName.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

// Exercises the event list of CTaskChannel from the comparison up: first the tolerant number tests
// and the order given by EventPrecedes, then SortEvents, which must agree with that order, then
// the events SetPeriodicEvents generates. The sort tests add events by hand after setting a
// capacity, while the periodic tests get a filled channel from PeriodicChannel and hold its
// ScheduleModel as long as they use it. Expected lists are mostly kind and time pairs in list
// order, so a changed order fails as much as a changed event.
TEST(TolerantCompare, ToleranceIsInclusive)
{
    EXPECT_TRUE(IsEqual(0.0, 1e-5));
    EXPECT_FALSE(IsEqual(0.0, 2e-5));
    // The tolerance widens one side only: 1e-5 still counts as at most 0 and 2e-5 does not, while
    // 0.5 against 1.0 passes by plain order.
    EXPECT_TRUE(IsLessEqual(1e-5, 0.0));
    EXPECT_FALSE(IsLessEqual(2e-5, 0.0));
    EXPECT_TRUE(IsLessEqual(0.5, 1.0));
    EXPECT_TRUE(IsGreaterEqual(-1e-5, 0.0));
    EXPECT_FALSE(IsGreaterEqual(-2e-5, 0.0));
}

// The fields follow the call: b is the kind of the first argument and a that of the second, both
// at time 5.0.
struct PrecedenceCase {
    int b;
    int a;
    bool precedes;
};

class EventPrecedesAtEqualTime : public ::testing::TestWithParam<PrecedenceCase> {};

TEST_P(EventPrecedesAtEqualTime, FollowsTheTable)
{
    const PrecedenceCase& k = GetParam();
    EXPECT_EQ(EventPrecedes({k.b, 5.0}, {k.a, 5.0}), k.precedes) << k.b << " before " << k.a;
}

// The relation is partial. START and PREEMPTED, RELEASE and RESUME, and COMPLETE and PREEMPTED
// precede each other in neither direction, and DEADLINE does not precede itself.
INSTANTIATE_TEST_SUITE_P(
    Pairs, EventPrecedesAtEqualTime,
    ::testing::Values(PrecedenceCase{COMPLETE, RELEASE, true}, PrecedenceCase{COMPLETE, START, true},
                      PrecedenceCase{RELEASE, START, true}, PrecedenceCase{RESUME, PREEMPTED, true},
                      PrecedenceCase{DEADLINE, COMPLETE, true}, PrecedenceCase{DEADLINE, RELEASE, true},
                      PrecedenceCase{DEADLINE, PREEMPTED, true}, PrecedenceCase{DEADLINE, DEADLINE, false},
                      PrecedenceCase{START, RELEASE, false}, PrecedenceCase{START, PREEMPTED, false},
                      PrecedenceCase{PREEMPTED, START, false}, PrecedenceCase{RELEASE, RESUME, false},
                      PrecedenceCase{RESUME, RELEASE, false}, PrecedenceCase{COMPLETE, PREEMPTED, false},
                      PrecedenceCase{PREEMPTED, COMPLETE, false}, PrecedenceCase{COMPLETE, DEADLINE, false}),
    [](const auto& info) {
        return CaseName(info.index, std::to_string(info.param.b) + " before " + std::to_string(info.param.a));
    });

TEST(EventPrecedes, EarlierTimeAlwaysFirstAndNoTolerance)
{
    // The gap of 1e-9 is one IsEqual would take as none, yet it decides the order.
    EXPECT_TRUE(EventPrecedes({START, 1.0}, {DEADLINE, 1.0 + 1e-9}));
    EXPECT_FALSE(EventPrecedes({DEADLINE, 1.0 + 1e-9}, {START, 1.0}));
}

TEST(SortEvents, IsTheExchangeSortIncludingItsInstability)
{
    // START and PREEMPTED at one time are not ordered by the predicate; the
    // exchange sort moves them in a way a stable sort would not.
    CTaskChannel c;
    ASSERT_TRUE(c.SetEventCapacity(8));
    c.AddEvent(2.0, START);
    c.AddEvent(2.0, PREEMPTED);
    c.AddEvent(1.0, RELEASE);
    c.SortEvents();
    // i=0: RELEASE@1 precedes START@2 -> swap: R, P, S ; i=1: S vs P unordered.
    KindTimes expected = {{RELEASE, 1.0}, {PREEMPTED, 2.0}, {START, 2.0}};
    EXPECT_EQ(EventsOf(c), expected);
}

TEST(SortEvents, EqualTimeOrderOfTheNotes)
{
    CTaskChannel c;
    ASSERT_TRUE(c.SetEventCapacity(8));
    c.AddEvent(4.0, START);
    c.AddEvent(4.0, RELEASE);
    c.AddEvent(4.0, COMPLETE);
    c.AddEvent(4.0, DEADLINE);
    // The input is in reverse order. Position 0 takes RELEASE, COMPLETE, then DEADLINE, leaving D
    // S R C; position 1 takes RELEASE, then COMPLETE, leaving D C S R; the last swap puts RELEASE
    // before START.
    c.SortEvents();
    KindTimes expected = {{DEADLINE, 4.0}, {COMPLETE, 4.0}, {RELEASE, 4.0}, {START, 4.0}};
    EXPECT_EQ(EventsOf(c), expected);
}

TEST(SortEvents, AfterASortNoLaterEventPrecedesAnEarlierOne)
{
    CTaskChannel c;
    ASSERT_TRUE(c.SetEventCapacity(4));
    const int kinds[] = {RELEASE, START, COMPLETE, PREEMPTED, RESUME, DEADLINE};
    // The fixed seed and the defined wrap of unsigned arithmetic give the same events on each run.
    // Times are only 0 to 6, so many are equal and the kinds have to decide.
    unsigned seed = 12345;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        c.AddEvent(static_cast<double>((seed >> 16) % 7), kinds[(seed >> 8) % 6]);
    }
    c.SortEvents();
    // Checking neighbours would not be enough: in START, PREEMPTED, COMPLETE at one time no
    // neighbour is out of order, yet COMPLETE precedes START.
    for (int i = 0; i < c.GetEventCount(); ++i)
        for (int j = i + 1; j < c.GetEventCount(); ++j)
            ASSERT_FALSE(EventPrecedes(c.GetEvent(j), c.GetEvent(i))) << i << " " << j;
}

TEST(ChannelDefaults, MatchTheConstructor)
{
    CTaskChannel c;
    EXPECT_EQ(c.m_color, RGB(64, 64, 64));
    EXPECT_EQ(c.m_penStyle, 0);
    EXPECT_EQ(c.m_penWidth, 0);
    ASSERT_NE(c.m_name.GetString(), nullptr);
    EXPECT_STREQ(c.m_name.GetString(), "");
    EXPECT_EQ(c.GetEventCapacity(), 0u);
    EXPECT_EQ(c.GetEventCount(), 0);
}

namespace {

// Returns the channel of the task just added, the last one on screen 0. The horizon must be set
// before SetPeriodicEvents, which generates releases up to it.
CTaskChannel* PeriodicChannel(ScheduleModel& model, double period, double deadline, double horizon)
{
    model.AddTask(0, "T", 0, period, deadline, 1.0, 0.0);
    CTaskChannel* c = model.Screens().GetAt(0, model.GetTaskCount(0) - 1);
    c->m_horizon = horizon;
    c->SetPeriodicEvents();
    return c;
}

} // namespace

TEST(PeriodicPass, ReleasesStartsAndDeadlinesInThatOrderUnsorted)
{
    ScheduleModel model;
    CTaskChannel* c = PeriodicChannel(model, 10, 10, 20);
    // The horizon bounds the releases, not their deadlines: the release at 20 is kept, and so is
    // its deadline at 30.
    KindTimes expected = {{RELEASE, 0}, {RELEASE, 10},  {RELEASE, 20},  {START, 0},    {START, 10},
                          {START, 20},  {DEADLINE, 10}, {DEADLINE, 20}, {DEADLINE, 30}};
    EXPECT_EQ(EventsOf(*c), expected);
}

TEST(PeriodicPass, DeadlinesLieOneDeadlineAfterEachRelease)
{
    // D < P: the deadlines keep the period's spacing and the deadline's offset.
    ScheduleModel model;
    CTaskChannel* c = PeriodicChannel(model, 10, 3, 20);
    EXPECT_EQ(c->m_deadline, 3);
    EXPECT_EQ(TimesOfKind(*c, RELEASE), (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(TimesOfKind(*c, DEADLINE), (std::vector<double>{3, 13, 23}));
}

TEST(PeriodicPass, ZeroDeadlineBecomesThePeriod)
{
    ScheduleModel model;
    CTaskChannel* c = PeriodicChannel(model, 10, 0, 20);
    EXPECT_EQ(c->m_deadline, 10);
    EXPECT_EQ(TimesOfKind(*c, DEADLINE), (std::vector<double>{10, 20, 30}));
}

TEST(PeriodicPass, NegativeDeadlineBecomesThePeriod)
{
    ScheduleModel model;
    CTaskChannel* c = PeriodicChannel(model, 4, -3, 8);
    EXPECT_EQ(c->m_deadline, 4);
}

TEST(PeriodicPass, TimesAreRepeatedSumsAndTheBoundIsTolerant)
{
    // 0.1 added ten times is not 1.0, but lies within the tolerance.
    ScheduleModel model;
    CTaskChannel* c = PeriodicChannel(model, 0.1, 0.1, 1.0);
    std::vector<double> releases = TimesOfKind(*c, RELEASE);
    ASSERT_EQ(releases.size(), 11u);
    // The sum is repeated step by step because 10 * 0.1 rounds to exactly 1.0 and would not match
    // the accumulated time.
    double t = 0;
    for (int i = 0; i < 10; ++i)
        t = t + 0.1;
    EXPECT_EQ(releases.back(), t);
    EXPECT_NE(releases.back(), 1.0);
}

TEST(PeriodicPass, SortedStartFollowsReleaseOfTheSameTime)
{
    ScheduleModel model;
    CTaskChannel* c = PeriodicChannel(model, 5, 5, 10);
    c->SortEvents();
    // At time 5 the deadline of the first release comes before the second release, and that
    // release before its start.
    KindTimes expected = {{RELEASE, 0},   {START, 0},    {DEADLINE, 5}, {RELEASE, 5},  {START, 5},
                          {DEADLINE, 10}, {RELEASE, 10}, {START, 10},   {DEADLINE, 15}};
    EXPECT_EQ(EventsOf(*c), expected);
}

TEST(PeriodicPass, TinyPeriodGivesNoEvents)
{
    ScheduleModel model;
    // The period lies within the tolerance around 0. Taken at face value, it would give about two
    // million releases up to the horizon of 10.
    CTaskChannel* c = PeriodicChannel(model, 5e-6, 0, 10);
    EXPECT_EQ(c->GetEventCount(), 0);
}
