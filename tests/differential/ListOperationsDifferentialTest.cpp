// The channel's list operations against the literal ones on random lists:
// the exchange sort, the searches, the walk to the next runnable time and
// the free-time bound, including their message boxes. The lists are drawn
// with few distinct times, so that many events share a time, and with every
// shape the channel treats differently: sorted, sorted with events appended,
// unsorted, with odd kinds, with zeros of both signs and with times that are
// not finite.
#include "RecordingUi.h"
#include "reference/LiteralSchedule.h"

#include "model/EventOrder.h"
#include "model/TaskChannel.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

enum class ListShape { Sorted, SortedPlusTail, Unsorted, OnlyOneOrderKinds, NotFinite };

class ListGenerator {
public:
    explicit ListGenerator(uint32_t seed) : m_rng(seed) {}

    std::vector<TaskEvent> Next(ListShape shape)
    {
        const int prefix = Int(0, 40);
        const int tail = Int(1, 25);
        const int distinctTimes = Int(1, 8);
        std::vector<TaskEvent> list;
        for (int i = 0; i < prefix + tail; ++i)
            list.push_back({Kind(shape), Time(distinctTimes, shape)});
        if (shape == ListShape::Sorted)
            literal::SortEvents(list.data(), static_cast<int>(list.size()));
        if (shape == ListShape::SortedPlusTail || shape == ListShape::OnlyOneOrderKinds)
            literal::SortEvents(list.data(), prefix);
        return list;
    }

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // A time near one of the list's, on either side of the tolerance.
    double QueryTime(const std::vector<TaskEvent>& list)
    {
        const double offsets[] = {0.0, 0.0, 1e-6, -1e-6, 1e-5, -1e-5, 1.1e-5, -1.1e-5, 0.5, -0.5, 3.0};
        const double base = list.empty() ? 0.0 : list[Int(0, static_cast<int>(list.size()) - 1)].time;
        return (std::isfinite(base) ? base : 1.0) + offsets[Int(0, 10)];
    }

private:
    int Kind(ListShape shape)
    {
        if (shape == ListShape::OnlyOneOrderKinds) {
            const int kinds[] = {RELEASE, START, COMPLETE, DEADLINE};
            return kinds[Int(0, 3)];
        }
        const int kinds[] = {RELEASE, START, COMPLETE, PREEMPTED, RESUME, DEADLINE, PREEMPTED,
                             RESUME,  BLOCK, 7,        0,         40,     -2};
        return kinds[Int(0, Int(0, 3) ? 7 : 12)];
    }

    double Time(int distinctTimes, ListShape shape)
    {
        if (shape == ListShape::NotFinite && Int(0, 9) == 0) {
            const double odd[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
            return odd[Int(0, 2)];
        }
        if (Int(0, 15) == 0)
            return -0.0;
        return Int(0, distinctTimes - 1) * 0.5;
    }

    std::mt19937 m_rng;
};

void Fill(CTaskChannel& c, const std::vector<TaskEvent>& list)
{
    ASSERT_TRUE(c.SetEventCapacity(8));
    for (const TaskEvent& e : list)
        c.AddEvent(e.time, e.kind);
}

std::string Show(const std::vector<TaskEvent>& list)
{
    std::ostringstream text;
    for (const TaskEvent& e : list)
        text << e.kind << "@" << e.time << " ";
    return text.str();
}

bool SameList(const CTaskChannel& c, const std::vector<TaskEvent>& expected)
{
    if (c.GetEventCount() != static_cast<int>(expected.size()))
        return false;
    for (int i = 0; i < c.GetEventCount(); ++i)
        if (c.GetEvent(i).kind != expected[i].kind
            || std::memcmp(&c.GetEvent(i).time, &expected[i].time, sizeof(double)) != 0)
            return false;
    return true;
}

bool SameResult(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct ShapeCase {
    ListShape shape;
    const char* name;
};

class ListDifferential : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ListDifferential, SortEventsIsTheExchangeSort)
{
    ListGenerator gen(1234u + static_cast<uint32_t>(GetParam().shape));
    for (int k = 0; k < 3000; ++k) {
        const std::vector<TaskEvent> list = gen.Next(GetParam().shape);
        std::vector<TaskEvent> expected = list;
        literal::SortEvents(expected.data(), static_cast<int>(expected.size()));
        CTaskChannel c;
        Fill(c, list);
        c.SortEvents();
        ASSERT_TRUE(SameList(c, expected)) << "input " << Show(list) << "\nexpected " << Show(expected);
        // A sorted list stays as it is.
        c.SortEvents();
        ASSERT_TRUE(SameList(c, expected)) << Show(list);
    }
}

TEST_P(ListDifferential, SearchesEqualTheScansFromTheStart)
{
    ListGenerator gen(777u + static_cast<uint32_t>(GetParam().shape));
    const int kinds[] = {PREEMPTED, RESUME, RELEASE, COMPLETE, DEADLINE, 7, 40};
    for (int k = 0; k < 1500; ++k) {
        const std::vector<TaskEvent> list = gen.Next(GetParam().shape);
        const int n = static_cast<int>(list.size());
        CTaskChannel c;
        Fill(c, list);
        for (int q = 0; q < 12; ++q) {
            const double t = gen.QueryTime(list);
            const int kind = kinds[gen.Int(0, 6)];
            for (int direction : {+1, -1})
                ASSERT_TRUE(SameResult(c.FindEvent(t, kind, direction),
                                       literal::FindEvent(list.data(), n, t, kind, direction)))
                    << "FindEvent(" << t << ", " << kind << ", " << direction << ") in " << Show(list);
            ASSERT_EQ(c.HasEvent(t, kind), literal::HasEvent(list.data(), n, t, kind)) << Show(list);
            ASSERT_EQ(c.IsPreemptedAt(t), literal::IsPreemptedAt(list.data(), n, t)) << t << " in " << Show(list);
        }
    }
}

TEST_P(ListDifferential, RunnableTimesAndFreeTimeBoundsEqualTheLiteralOnes)
{
    ListGenerator gen(4242u + static_cast<uint32_t>(GetParam().shape));
    for (int k = 0; k < 1500; ++k) {
        const std::vector<TaskEvent> list = gen.Next(GetParam().shape);
        const int n = static_cast<int>(list.size());
        CTaskChannel c;
        Fill(c, list);
        for (int q = 0; q < 4; ++q) {
            const double t = gen.QueryTime(list);
            const double demand = gen.Int(0, 4) == 0 ? 1e-7 : gen.Int(1, 8) * 0.25;
            const int capacity = gen.Int(1, 6);
            RecordingUi fastUi;
            const double fastRunnable = c.NextRunnableTime(t);
            TimeInterval fastOut[8];
            const int fastCount = c.GetFreeTimeBound(t, demand, fastOut, capacity);
            const std::vector<RecordingUi::Message> fastMessages = fastUi.messages;

            RecordingUi literalUi;
            const double literalRunnable = literal::NextRunnableTime(list.data(), n, t);
            TimeInterval literalOut[8];
            const int literalCount = literal::GetFreeTimeBound(list.data(), n, t, demand, literalOut, capacity);

            ASSERT_TRUE(SameResult(fastRunnable, literalRunnable)) << t << " in " << Show(list);
            ASSERT_EQ(fastCount, literalCount) << t << " in " << Show(list);
            for (int i = 0; i < fastCount; ++i) {
                ASSERT_TRUE(SameResult(fastOut[i].start, literalOut[i].start));
                ASSERT_TRUE(SameResult(fastOut[i].end, literalOut[i].end));
            }
            ASSERT_EQ(fastMessages, literalUi.messages) << t << " in " << Show(list);
        }
    }
}

TEST(LongListDifferential, SearchesAcrossManyBlocksOfTheKindIndex)
{
    // A sorted list of 12,000 events in which PREEMPTED and RESUME are rare,
    // some appended after it: the searches skip whole blocks and runs of
    // blocks and must still find what the scans find.
    std::mt19937 rng(5);
    std::vector<TaskEvent> list;
    for (int i = 0; i < 12000; ++i) {
        const unsigned r = rng() % 1000;
        const int kind = r < 3 ? PREEMPTED : r < 6 ? RESUME : (r % 2 ? RELEASE : DEADLINE);
        list.push_back({kind, std::floor(i / 3.0)});
    }
    literal::SortEvents(list.data(), static_cast<int>(list.size()));
    for (int i = 0; i < 40; ++i)
        list.push_back({COMPLETE, static_cast<double>(rng() % 4000)});
    CTaskChannel c;
    Fill(c, list);
    const int n = static_cast<int>(list.size());
    // (The literal backward search is quadratic where the kind is missing, so
    // the appended kind is searched forward only.)
    for (int q = 0; q < 300; ++q) {
        const double t = (rng() % 4200) + ((rng() % 3) - 1.0) * 1e-6;
        for (int kind : {int(PREEMPTED), int(RESUME)})
            for (int direction : {+1, -1})
                ASSERT_TRUE(SameResult(c.FindEvent(t, kind, direction),
                                       literal::FindEvent(list.data(), n, t, kind, direction)))
                    << "FindEvent(" << t << ", " << kind << ", " << direction << ")";
        ASSERT_TRUE(SameResult(c.FindEvent(t, COMPLETE, +1), literal::FindEvent(list.data(), n, t, COMPLETE, +1)));
        ASSERT_EQ(c.IsPreemptedAt(t), literal::IsPreemptedAt(list.data(), n, t)) << t;
    }
}

// Sorted lists whose length is near a multiple of the search blocks, with
// runs of one time that cross block boundaries: the searches look up the
// block first and must still find the scans' answers at every edge.
TEST(LongListDifferential, SearchesAtBlockBoundaries)
{
    RecordingUi ui; // the walk may show its message box
    std::mt19937 rng(17);
    const int kinds[] = {RELEASE, START, PREEMPTED, RESUME, DEADLINE, PREEMPTED, RESUME};
    for (int size : {1, 2, 63, 64, 65, 127, 128, 129, 191, 192, 193, 640}) {
        for (int spread : {1, 3, 40}) {
            std::vector<TaskEvent> list;
            for (int i = 0; i < size; ++i)
                list.push_back({kinds[rng() % 7], static_cast<double>(rng() % (size / spread + 1))});
            literal::SortEvents(list.data(), size);
            CTaskChannel c;
            Fill(c, list);
            for (int q = 0; q < 200; ++q) {
                const double offsets[] = {0.0, 1e-6, -1e-6, 1.1e-5, -1.1e-5, 0.5};
                const double t = list[rng() % size].time + offsets[rng() % 6] + (q % 50 == 0 ? -3.0 : 0.0);
                for (int kind : {int(PREEMPTED), int(RESUME), int(RELEASE)}) {
                    for (int direction : {+1, -1})
                        ASSERT_TRUE(SameResult(c.FindEvent(t, kind, direction),
                                               literal::FindEvent(list.data(), size, t, kind, direction)))
                            << "FindEvent(" << t << ", " << kind << ", " << direction << ") of " << size;
                    ASSERT_EQ(c.HasEvent(t, kind), literal::HasEvent(list.data(), size, t, kind))
                        << t << " " << size;
                }
                ASSERT_EQ(c.IsPreemptedAt(t), literal::IsPreemptedAt(list.data(), size, t)) << t << " " << size;
                ASSERT_TRUE(SameResult(c.NextRunnableTime(t), literal::NextRunnableTime(list.data(), size, t)));
            }
        }
    }
}

// A sorted list whose events at zero carry either sign, with events appended
// before zero: the group at zero moves behind them, and although its kinds
// have one order, two events of one kind there differ in the sign of their
// time, so the exchange sort's own order of them must come out.
TEST(ZeroGroupDifferential, ZerosOfBothSignsBehindEarlierAppendedEvents)
{
    std::mt19937 rng(29);
    const int groupKinds[] = {PREEMPTED, RESUME, DEADLINE};
    const int tailKinds[] = {RELEASE, COMPLETE, PREEMPTED, RESUME};
    const double groupTimes[] = {-0.0, 0.0, 1.0};
    const double tailTimes[] = {-1.0, -0.5, 0.5};
    for (int k = 0; k < 2000; ++k) {
        std::vector<TaskEvent> list;
        const int prefix = 2 + static_cast<int>(rng() % 7);
        for (int i = 0; i < prefix; ++i)
            list.push_back({groupKinds[rng() % 3], groupTimes[rng() % 3]});
        literal::SortEvents(list.data(), prefix);
        const int tail = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < tail; ++i)
            list.push_back({tailKinds[rng() % 4], tailTimes[rng() % 3]});
        std::vector<TaskEvent> expected = list;
        literal::SortEvents(expected.data(), static_cast<int>(expected.size()));
        CTaskChannel c;
        Fill(c, list);
        c.SortEvents();
        ASSERT_TRUE(SameList(c, expected)) << "input " << Show(list) << "\nexpected " << Show(expected);
    }
}

// The searches of one channel start where the last one ended. Walks of
// query times that creep forward, creep backward, and jump across the list,
// over lists with long runs of one time, must give the scans' answers
// whatever position the previous search left.
TEST(LongListDifferential, SearchesFromWhereTheLastOneEnded)
{
    RecordingUi ui; // the walk may show its message box
    std::mt19937 rng(23);
    const int kinds[] = {RELEASE, START, PREEMPTED, RESUME, DEADLINE, PREEMPTED, RESUME};
    for (int size : {1, 5, 300, 3000}) {
        std::vector<TaskEvent> list;
        for (int i = 0; i < size; ++i)
            list.push_back({kinds[rng() % 7], std::floor(i / (i % 500 < 100 ? 40.0 : 2.0))});
        literal::SortEvents(list.data(), size);
        CTaskChannel c;
        Fill(c, list);
        const double last = list.back().time;
        struct Walk {
            const char* name;
            double from;
            double step;
        };
        const Walk walks[] = {{"forward", -1.0, 0.5}, {"backward", last + 1.0, -0.5}, {"jumps", 0.0, 0.0}};
        for (const Walk& walk : walks) {
            double t = walk.from;
            for (int q = 0; q < 400; ++q) {
                t = walk.step != 0.0 ? t + walk.step : (rng() % 2 ? -2.0 : last + 2.0) * (rng() % 100) / 99.0;
                const double offsets[] = {0.0, 1e-6, -1e-6, 1.1e-5, -1.1e-5};
                const double at = t + offsets[rng() % 5];
                for (int kind : {int(PREEMPTED), int(RESUME)}) {
                    for (int direction : {+1, -1})
                        ASSERT_TRUE(SameResult(c.FindEvent(at, kind, direction),
                                               literal::FindEvent(list.data(), size, at, kind, direction)))
                            << walk.name << " FindEvent(" << at << ", " << kind << ", " << direction << ") of "
                            << size;
                    ASSERT_EQ(c.HasEvent(at, kind), literal::HasEvent(list.data(), size, at, kind))
                        << walk.name << " " << at << " " << size;
                }
                ASSERT_TRUE(SameResult(c.NextRunnableTime(at), literal::NextRunnableTime(list.data(), size, at)))
                    << walk.name << " " << at << " " << size;
            }
        }
    }
}

// The list SortByChainOrder makes of the input, read through a channel, is
// the exchange sort's.
bool ChainSortIsTheExchangeSort(const std::vector<TaskEvent>& input)
{
    std::vector<TaskEvent> expected = input;
    literal::SortEvents(expected.data(), static_cast<int>(expected.size()));
    std::vector<TaskEvent> sorted = input;
    SortByChainOrder(sorted.data(), static_cast<int>(sorted.size()));
    CTaskChannel c;
    Fill(c, sorted);
    return SameList(c, expected);
}

// Lists made of a few runs, each in order, of kinds whose every time has one
// order: the sort merges the runs, and must give the exchange sort's list.
// Runs may start anywhere (before, inside or after the previous one) and
// share times with it; some lists are one run, some have so many short runs
// that the merge is not worth it.
TEST(ChainListDifferential, ListsOfRunsSortAsTheExchangeSort)
{
    std::mt19937 rng(91);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int jobKinds[] = {RELEASE, START, COMPLETE, DEADLINE};
    const int preemptionKinds[] = {PREEMPTED, RESUME, DEADLINE};
    for (int k = 0; k < 2500; ++k) {
        const bool jobs = pick(0, 1) == 0;
        const int runCount = pick(0, 5) == 0 ? pick(20, 60) : pick(1, 8);
        const int distinctTimes = pick(1, 40);
        std::vector<TaskEvent> list;
        for (int r = 0; r < runCount; ++r) {
            std::vector<TaskEvent> run(static_cast<size_t>(pick(1, runCount > 8 ? 4 : 60)));
            for (TaskEvent& e : run) {
                e.kind = jobs ? jobKinds[pick(0, 3)] : preemptionKinds[pick(0, 2)];
                e.time = pick(0, distinctTimes - 1) * 0.25;
            }
            literal::SortEvents(run.data(), static_cast<int>(run.size()));
            list.insert(list.end(), run.begin(), run.end());
        }
        ASSERT_TRUE(ChainSortIsTheExchangeSort(list)) << "input " << Show(list);

        std::vector<TaskEvent> expected = list;
        literal::SortEvents(expected.data(), static_cast<int>(expected.size()));
        CTaskChannel sorted;
        Fill(sorted, list);
        sorted.SortEvents();
        ASSERT_TRUE(SameList(sorted, expected)) << "input " << Show(list);
    }
}

// Lists sorted one after another, each its own first run followed by the
// runs after the first run of the list before and one run more, as the lists
// of the lower tasks of one pass are: the sort reuses the merge of the runs
// it has seen. Between lists one change may break the repetition while
// keeping the number of events: an event's time moved, two kinds swapped, a
// run cut short with the new run one event longer, or a list of a single run.
TEST(ChainListDifferential, ListsRepeatingTheRunsOfTheListBefore)
{
    enum class Change { None, MoveTime, SwapKinds, ShiftRunBoundary, OneRun };
    const Change changes[] = {Change::None, Change::MoveTime, Change::SwapKinds, Change::ShiftRunBoundary,
                              Change::OneRun};
    std::mt19937 rng(57);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int kinds[] = {PREEMPTED, RESUME, DEADLINE};
    auto sortedRun = [&](int length, int distinctTimes) {
        std::vector<TaskEvent> run(static_cast<size_t>(length));
        for (TaskEvent& e : run)
            e = TaskEvent{kinds[pick(0, 2)], pick(0, distinctTimes - 1) * 0.25};
        literal::SortEvents(run.data(), length);
        return run;
    };
    for (Change change : changes) {
        for (int round = 0; round < 60; ++round) {
            const int distinctTimes = pick(2, 30);
            std::vector<TaskEvent> higherRuns; // the runs after the first, as the lists repeat them
            for (int list = 0; list < 12; ++list) {
                const std::vector<TaskEvent> added = sortedRun(pick(1, 40), distinctTimes);
                higherRuns.insert(higherRuns.end(), added.begin(), added.end());
                if (list == 6 && !higherRuns.empty()) {
                    const size_t at = static_cast<size_t>(pick(0, static_cast<int>(higherRuns.size()) - 1));
                    if (change == Change::MoveTime)
                        higherRuns[at].time += 0.25;
                    if (change == Change::SwapKinds)
                        higherRuns[at].kind = higherRuns[at].kind == PREEMPTED ? RESUME : PREEMPTED;
                    if (change == Change::ShiftRunBoundary && added.size() < higherRuns.size())
                        std::rotate(higherRuns.end() - static_cast<long>(added.size()) - 1,
                                    higherRuns.end() - static_cast<long>(added.size()), higherRuns.end());
                    if (change == Change::OneRun)
                        literal::SortEvents(higherRuns.data(), static_cast<int>(higherRuns.size()));
                }
                std::vector<TaskEvent> input = sortedRun(pick(1, 12), distinctTimes);
                input.insert(input.end(), higherRuns.begin(), higherRuns.end());
                ASSERT_TRUE(ChainSortIsTheExchangeSort(input)) << "list " << list << ", input " << Show(input);
            }
        }
    }
    ReleaseSharedRuns();
}

// The same lists as a pass makes them: each higher task's busy intervals as
// PREEMPTED/RESUME pairs, cut where a release of the lower task falls inside
// one, each list with releases of its own. The cuts move from list to list
// while the intervals stay; the sort sets them aside, and the list must still
// be the exchange sort's, also where a cut falls on an interval's end or on
// another cut.
TEST(ChainListDifferential, ListsWhoseCutsMoveFromListToList)
{
    std::mt19937 rng(23);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 150; ++round) {
        const int steps = pick(8, 120); // times are multiples of 0.125 below steps / 8
        // Disjoint busy intervals of the higher tasks, one task at a time.
        std::vector<std::vector<TimeInterval>> busy;
        for (int task = 0; task < 10; ++task) {
            std::vector<TimeInterval> intervals;
            for (int t = pick(0, 3); t + 1 < steps; t += pick(2, 9)) {
                const int end = std::min(steps - 1, t + pick(1, 6));
                intervals.push_back({t * 0.125, end * 0.125});
                t = end;
            }
            busy.push_back(intervals);
        }
        for (size_t list = 1; list <= busy.size(); ++list) {
            std::vector<double> releases;
            for (int t = 0; t < steps; t += pick(1, 12))
                releases.push_back(t * 0.125);
            // The list's own events: a deadline at each release (kinds whose
            // every time has one order, as the sort is given them).
            std::vector<TaskEvent> input;
            for (double r : releases)
                input.push_back({DEADLINE, r});
            literal::SortEvents(input.data(), static_cast<int>(input.size()));
            for (size_t task = 0; task < list; ++task) {
                for (const TimeInterval& x : busy[task]) {
                    double from = x.start;
                    for (double r : releases) {
                        if (r > from && r < x.end) {
                            input.push_back({PREEMPTED, from});
                            input.push_back({RESUME, r});
                            from = r;
                        }
                    }
                    input.push_back({PREEMPTED, from});
                    input.push_back({RESUME, x.end});
                }
            }
            ASSERT_TRUE(ChainSortIsTheExchangeSort(input))
                << "round " << round << " list " << list << ", input " << Show(input);
        }
    }
    ReleaseSharedRuns();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ListDifferential,
                         ::testing::Values(ShapeCase{ListShape::Sorted, "Sorted"},
                                           ShapeCase{ListShape::SortedPlusTail, "SortedPlusTail"},
                                           ShapeCase{ListShape::Unsorted, "Unsorted"},
                                           ShapeCase{ListShape::OnlyOneOrderKinds, "OnlyOneOrderKinds"},
                                           ShapeCase{ListShape::NotFinite, "NotFinite"}),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

} // namespace
