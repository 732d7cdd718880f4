// The channel's event list: tolerant comparisons, event order, the exchange
// sort, growth, and the periodic pass.
#include "CaseName.h"
#include "ModelTestSupport.h"
#include "RecordingUi.h"
#include "model/EventArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

TEST(TolerantCompare, ToleranceIsInclusive)
{
    EXPECT_TRUE(IsEqual(0.0, 1e-5));
    EXPECT_FALSE(IsEqual(0.0, 2e-5));
    EXPECT_TRUE(IsLessEqual(1e-5, 0.0));
    EXPECT_FALSE(IsLessEqual(2e-5, 0.0));
    EXPECT_TRUE(IsLessEqual(0.5, 1.0));
    EXPECT_TRUE(IsGreaterEqual(-1e-5, 0.0));
    EXPECT_FALSE(IsGreaterEqual(-2e-5, 0.0));
}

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
    EventList expected = {{RELEASE, 1.0}, {PREEMPTED, 2.0}, {START, 2.0}};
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
    c.SortEvents();
    EventList expected = {{DEADLINE, 4.0}, {COMPLETE, 4.0}, {RELEASE, 4.0}, {START, 4.0}};
    EXPECT_EQ(EventsOf(c), expected);
}

TEST(SortEvents, AfterASortNoLaterEventPrecedesAnEarlierOne)
{
    CTaskChannel c;
    ASSERT_TRUE(c.SetEventCapacity(4));
    const int kinds[] = {RELEASE, START, COMPLETE, PREEMPTED, RESUME, DEADLINE};
    unsigned seed = 12345;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        c.AddEvent(static_cast<double>((seed >> 16) % 7), kinds[(seed >> 8) % 6]);
    }
    c.SortEvents();
    for (int i = 0; i < c.GetEventCount(); ++i)
        for (int j = i + 1; j < c.GetEventCount(); ++j)
            ASSERT_FALSE(EventPrecedes(c.GetEvent(j), c.GetEvent(i))) << i << " " << j;
}

TEST(EventList, GrowsByTheInitialCapacityKeepingOrder)
{
    CTaskChannel c;
    ASSERT_TRUE(c.SetEventCapacity(3));
    for (int i = 0; i < 7; ++i)
        c.AddEvent(i, RELEASE);
    EXPECT_EQ(c.m_count, 7u);
    EXPECT_EQ(c.m_capacity, 9u);
    EXPECT_EQ(c.m_growBy, 3u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(c.GetEvent(i).time, i);
}

// Long lists: the block beneath grows ahead of the list, but the reported
// capacity still steps by the initial size, and every event stays in place;
// a new list starts from its own size again.
TEST(EventList, LongListsKeepTheirCapacityStepsAndEvents)
{
    struct Case {
        unsigned growBy;
        unsigned events;
        unsigned capacity; // the smallest multiple of growBy holding them
    };
    const Case cases[] = {{1, 100000, 100000}, {3, 100000, 100002}, {400, 250001, 250400}, {7, 6, 7}};
    for (const Case& k : cases) {
        CTaskChannel c;
        ASSERT_TRUE(c.SetEventCapacity(k.growBy));
        for (unsigned i = 0; i < k.events; ++i)
            c.AddEvent(i, i % 2 ? RESUME : PREEMPTED);
        EXPECT_EQ(c.m_count, k.events) << k.growBy;
        EXPECT_EQ(c.m_capacity, k.capacity) << k.growBy;
        for (unsigned i = 0; i < k.events; ++i)
            ASSERT_EQ(c.GetEvent(static_cast<int>(i)).time, i) << k.growBy;
        c.m_count = 0;
        ASSERT_TRUE(c.SetEventCapacity(k.growBy));
        for (unsigned i = 0; i < k.growBy + 1; ++i)
            c.AddEvent(i, RELEASE);
        EXPECT_EQ(c.m_capacity, 2 * k.growBy) << k.growBy;
        EXPECT_EQ(c.GetEvent(static_cast<int>(k.growBy)).time, k.growBy);
    }
}

// Room taken ahead changes neither the events nor the capacity steps the
// list reports, whether the list then stays within it or grows beyond it.
TEST(EventList, ReservedRoomKeepsEventsAndCapacitySteps)
{
    struct Case {
        unsigned growBy;
        unsigned before; // events added before the room is taken
        unsigned reserve;
        unsigned after; // events added after it
        unsigned capacity;
    };
    const Case cases[] = {{3, 2, 10, 8, 12}, {3, 0, 5, 20, 21}, {4, 4, 0, 1, 8}, {1000, 10, 50000, 60000, 61000}};
    // The room comes from the heap, or from a shared block on large pages,
    // which the list leaves when it grows beyond it.
    for (const bool shared : {false, true}) {
        for (const Case& k : cases) {
            const std::shared_ptr<EventArena> arena =
                shared ? EventArena::Create(k.before + k.reserve + 4) : nullptr;
            CTaskChannel c;
            ASSERT_TRUE(c.SetEventCapacity(k.growBy));
            for (unsigned i = 0; i < k.before; ++i)
                c.AddEvent(i, DEADLINE);
            ASSERT_TRUE(c.ReserveEvents(k.reserve, k.reserve / 2, arena));
            if (shared && k.reserve > 0) {
                EXPECT_TRUE(arena->Contains(c.GetEvents())) << k.growBy;
            }
            for (unsigned i = k.before; i < k.before + k.after; ++i)
                c.AddEvent(i, DEADLINE);
            EXPECT_EQ(c.m_count, k.before + k.after) << k.growBy << " shared " << shared;
            EXPECT_EQ(c.m_capacity, k.capacity) << k.growBy << " shared " << shared;
            EXPECT_EQ(c.m_growBy, k.growBy);
            for (unsigned i = 0; i < k.before + k.after; ++i)
                ASSERT_EQ(c.GetEvent(static_cast<int>(i)).time, i) << k.growBy << " shared " << shared;
            if (shared && k.after > k.reserve) {
                EXPECT_FALSE(arena->Contains(c.GetEvents())) << "a list that outgrew its room left the block";
            }
        }
    }
    CTaskChannel none;
    EXPECT_FALSE(none.ReserveEvents(10, 10)) << "no list to make room beneath";
}

// Lists carved from one block: each room its own, on a cache line of its
// own; the block lives while any list lies in it, whichever goes first.
TEST(EventList, ListsSharingABlockKeepTheirEventsAndTheBlockAlive)
{
    std::weak_ptr<EventArena> watch;
    auto second = std::make_unique<CTaskChannel>();
    {
        const std::shared_ptr<EventArena> arena = EventArena::Create(3 * 1007 + 12);
        ASSERT_TRUE(arena);
        watch = arena;
        CTaskChannel first;
        CTaskChannel third;
        CTaskChannel* lists[] = {&first, second.get(), &third};
        for (int l = 0; l < 3; ++l) {
            ASSERT_TRUE(lists[l]->SetEventCapacity(7));
            lists[l]->AddEvent(-1.0 - l, RELEASE);
            ASSERT_TRUE(lists[l]->ReserveEvents(1006, 999, arena)); // capacity steps of 7 reach 1001
            lists[l]->TakeReservedPages();
            ASSERT_TRUE(arena->Contains(lists[l]->GetEvents())) << l;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(lists[l]->GetEvents()) % 64, 0u) << l;
        }
        // Filled to the end of their rooms, in turn: no list's events reach
        // into another's room.
        for (int i = 0; i < 999; ++i)
            for (int l = 0; l < 3; ++l)
                lists[l]->AddEvent(1000.0 * l + i, DEADLINE);
        for (int l = 0; l < 3; ++l) {
            ASSERT_EQ(lists[l]->GetEventCount(), 1000);
            EXPECT_EQ(lists[l]->GetEvent(0).time, -1.0 - l);
            for (int i = 0; i < 999; ++i)
                ASSERT_EQ(lists[l]->GetEvent(i + 1).time, 1000.0 * l + i) << l;
        }
        // The third list outgrows its room and leaves the block; the first
        // is destroyed at the end of this scope.
        for (int i = 0; i < 10; ++i)
            third.AddEvent(5000.0 + i, DEADLINE);
        EXPECT_FALSE(arena->Contains(third.GetEvents()));
        EXPECT_EQ(third.GetEvent(999).time, 2998.0);
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(third.GetEvent(1000 + i).time, 5000.0 + i);
    }
    ASSERT_FALSE(watch.expired()) << "the second list still lies in the block";
    for (int i = 0; i < 999; ++i)
        ASSERT_EQ(second->GetEvent(i + 1).time, 1000.0 + i);
    ASSERT_TRUE(second->SetEventCapacity(7)); // a new list, from the heap
    EXPECT_TRUE(watch.expired()) << "no list lies in the block any more";
    EXPECT_EQ(second->GetEventCount(), 1000) << "the count is kept, as it always was";
    second.reset();

    EXPECT_EQ(EventArena::Create(0), nullptr);
    // The room asked for, to a whole cache line: nothing of the large page
    // beyond it is handed out.
    const std::shared_ptr<EventArena> small = EventArena::Create(5);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->RoomLeft(), 2 * 64u);
    EXPECT_NE(small->Take(8), nullptr);
    EXPECT_EQ(small->Take(1), nullptr);
    const size_t largePage = EventArena::kLargePage / sizeof(TaskEvent);
    const std::shared_ptr<EventArena> large = EventArena::Create(largePage + 3);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->RoomLeft(), EventArena::kLargePage + 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large->Take(largePage)) % EventArena::kLargePage, 0u);
    EXPECT_EQ(large->Take(5), nullptr) << "beyond the room";
    EXPECT_NE(large->Take(4), nullptr);
}

TEST(EventList, WithoutAListAddEventDoesNothing)
{
    CTaskChannel c;
    c.AddEvent(1.0, RELEASE);
    EXPECT_EQ(c.GetEventCount(), 0);
}

TEST(EventList, ZeroCapacityIsReportedByItsAssertion)
{
    RecordingUi ui;
    CTaskChannel c;
    c.SetEventCapacity(0);
    ASSERT_EQ(ui.assertionConditions.size(), 1u);
    EXPECT_EQ(ui.assertionConditions[0], "size > 0");
}

// m_capacity is a public member: a fault that raises it past the block's
// real room must show as an assertion, with the list intact, not as a write
// past the block that the C library only notices later, if at all.
TEST(EventList, ACapacityBeyondTheBlockIsReportedAndNothingIsWrittenPastIt)
{
    for (const unsigned corrupted : {5u, 1000u}) {
        RecordingUi ui;
        CTaskChannel c;
        ASSERT_TRUE(c.SetEventCapacity(4));
        c.m_capacity = corrupted;
        for (int i = 0; i < 8; ++i)
            c.AddEvent(i, RELEASE);
        EXPECT_EQ(c.GetEventCount(), 4) << corrupted;
        ASSERT_EQ(ui.assertionConditions.size(), 4u) << corrupted;
        EXPECT_EQ(ui.assertionConditions[0], "m_count < m_allocated");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.GetEvent(i).time, i);
    }
}

TEST(ChannelDefaults, MatchTheConstructor)
{
    CTaskChannel c;
    EXPECT_EQ(c.m_color, RGB(64, 64, 64));
    EXPECT_EQ(c.m_penStyle, 0);
    EXPECT_EQ(c.m_penWidth, 0);
    ASSERT_NE(c.m_name.GetString(), nullptr);
    EXPECT_STREQ(c.m_name.GetString(), "");
    EXPECT_EQ(c.m_capacity, 0u);
    EXPECT_EQ(c.m_count, 0u);
}

namespace {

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
    EventList expected = {{RELEASE, 0}, {RELEASE, 10},  {RELEASE, 20},  {START, 0},    {START, 10},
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
    EventList expected = {{RELEASE, 0},   {START, 0},    {DEADLINE, 5}, {RELEASE, 5},  {START, 5},
                          {DEADLINE, 10}, {RELEASE, 10}, {START, 10},   {DEADLINE, 15}};
    EXPECT_EQ(EventsOf(*c), expected);
}

TEST(PeriodicPass, TinyPeriodGivesNoEvents)
{
    ScheduleModel model;
    CTaskChannel* c = PeriodicChannel(model, 5e-6, 0, 10);
    EXPECT_EQ(c->GetEventCount(), 0);
}
