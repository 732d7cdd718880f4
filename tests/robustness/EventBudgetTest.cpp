// The event budget: the estimate of the passes' work, the refusal of task
// sets that do not fit, and the benchmark workloads that must fit.
#include "RecordingUi.h"
#include "RefusedTaskSets.h"
#include "RobustnessSupport.h"
// The benchmark's workload generator, compiled into this test so that it
// checks exactly the task sets the benchmarks measure.
#include "bench/Workloads.cpp"
#include "model/EventBudget.h"
#include "model/Schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Holds the event budget at a fixed figure for one test, so that the test
// does not depend on the memory of the machine it runs on.
class FixedEventBudget {
public:
    explicit FixedEventBudget(double events) { SetScheduleEventBudget(events); }
    ~FixedEventBudget() { SetScheduleEventBudget(0.0); }
};

using Task = BudgetTask;

// A model with the tasks on the default processor, sorted by the policy.
std::unique_ptr<ScheduleModel> MakeModel(const std::vector<Task>& tasks, int policy = SCHEDULE_BY_PERIOD)
{
    auto model = std::make_unique<ScheduleModel>();
    for (size_t i = 0; i < tasks.size(); ++i)
        model->AddTask(DEFAULT_PROCESSOR, ("t" + std::to_string(i)).c_str(), tasks[i].priority, tasks[i].period, 0.0,
                       tasks[i].computation, 0.0);
    model->Sort(DEFAULT_PROCESSOR, policy);
    return model;
}

std::vector<const CTaskChannel*> Channels(const ScheduleModel& model)
{
    std::vector<const CTaskChannel*> channels;
    for (int i = 0; i < model.GetTaskCount(DEFAULT_PROCESSOR); ++i)
        channels.push_back(&model.Channel(DEFAULT_PROCESSOR, i));
    return channels;
}

ScheduleWorkEstimate Estimate(const ScheduleModel& model, double horizon)
{
    const std::vector<const CTaskChannel*> channels = Channels(model);
    return EstimateScheduleWork(channels.data(), static_cast<int>(channels.size()), horizon);
}

double LongestPeriod(const std::vector<Task>& tasks)
{
    double longest = 0.0;
    for (const Task& t : tasks)
        longest = std::max(longest, t.period);
    return longest;
}

} // namespace

// The event budget follows the memory: half of it at 64 bytes an event,
// never below the fixed floor of ten million events.
TEST(EventBudget, EventBudgetFollowsTheMemory)
{
    const double GiB = 1024.0 * 1024.0 * 1024.0;
    struct Case {
        double bytes;
        double events;
    };
    for (const Case& c : {Case{24 * GiB, 24 * GiB / 128}, Case{4 * GiB, 4 * GiB / 128}, Case{1 * GiB, 10e6},
                          Case{0, 10e6}, Case{-1, 10e6}, Case{std::numeric_limits<double>::quiet_NaN(), 10e6},
                          Case{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()}})
        EXPECT_EQ(EventBudgetForMemory(c.bytes), c.events) << c.bytes << " bytes";
    EXPECT_GE(EventBudgetForMemory(24 * GiB), 100e6) << "a 24 GB machine takes at least 100 million events";
    EXPECT_GE(ScheduleEventBudget(), SCHEDULE_MIN_EVENT_BUDGET);
    EXPECT_GT(UsableMemoryBytes(), 0.0);
}

// The budget set for the run (the tool's --max-events) replaces the
// machine's, and 0 returns to it.
TEST(EventBudget, SetBudgetReplacesTheMachinesUntilCleared)
{
    const double machine = ScheduleEventBudget();
    EXPECT_EQ(machine, EventBudgetForMemory(UsableMemoryBytes()));
    {
        FixedEventBudget fixed(25.0);
        EXPECT_EQ(ScheduleEventBudget(), 25.0);
        ScheduleWorkEstimate work;
        work.events = 25.0;
        EXPECT_TRUE(work.FitsBudget());
        work.events = 26.0;
        EXPECT_FALSE(work.FitsBudget());
    }
    EXPECT_EQ(ScheduleEventBudget(), machine);
}

// A limit on the address space (ulimit -v) caps the memory the budget
// counts on. Tried in a child process, so this one keeps its own limits.
TEST(EventBudget, AddressSpaceLimitCapsTheUsableMemory)
{
    const double limit = 3.0 * 1024 * 1024 * 1024;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit r{};
        getrlimit(RLIMIT_AS, &r);
        r.rlim_cur = static_cast<rlim_t>(limit);
        if (setrlimit(RLIMIT_AS, &r) != 0)
            _exit(2);
        _exit(UsableMemoryBytes() == limit ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the limit was not taken, 2: it could not be set";
}

// A with period 5 and computation 2, B with period 10 and computation 3,
// horizon 10: A has 10/5 + 1 = 3 jobs, B 2. Each job has a release, start,
// deadline and completion (20 events); each job of A marks one preemption
// pair on B, plus two per release of B its computation spans (2/10 of one):
// 3 * 2 * (1 + 2 * 0.2) = 8.4. The walk visits B's 10/10 + 1 = 2 releases
// for each of A's 3 jobs.
TEST(EventBudget, EstimateOfTheTwoTaskExample)
{
    auto model = MakeModel({{10, 3, 1}, {5, 2, 2}});
    const ScheduleWorkEstimate work = Estimate(*model, 10);
    EXPECT_DOUBLE_EQ(work.jobs, 5);
    EXPECT_DOUBLE_EQ(work.events, 20 + 8.4);
    EXPECT_DOUBLE_EQ(work.largestChannelEvents, 8 + 8.4) << "B: its own 8 and A's preemptions";
    EXPECT_DOUBLE_EQ(work.walkSteps, 6);
    EXPECT_DOUBLE_EQ(work.reorderSteps, 0) << "A's jobs span no whole release of B";
    EXPECT_DOUBLE_EQ(work.shortestPeriod, 5);
    EXPECT_TRUE(work.FitsBudget());
}

// The per-channel figures are the ones the estimate sums: A its own 12, B
// its own 8 and A's 8.4; a channel that takes no part gets none.
TEST(EventBudget, ChannelEventsOfTheTwoTaskExample)
{
    auto model = MakeModel({{10, 3, 1}, {0, 1, 3}, {5, 2, 2}});
    const std::vector<const CTaskChannel*> channels = Channels(*model);
    ASSERT_EQ(channels.size(), 3u);
    const std::vector<double> events = EstimateChannelEvents(channels.data(), 3, 10);
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < channels.size(); ++i) {
        const double expected = channels[i]->m_period == 5 ? 12 : channels[i]->m_period == 10 ? 8 + 8.4 : 0;
        EXPECT_DOUBLE_EQ(events[i], expected) << "period " << channels[i]->m_period;
    }
    EXPECT_DOUBLE_EQ(events[0] + events[1] + events[2], Estimate(*model, 10).events);
}

// Channels whose period is below the smallest usable one take no part in
// any pass and cost nothing, wherever they stand in the order.
TEST(EventBudget, UnusablePeriodsCostNothing)
{
    auto plain = MakeModel({{10, 3, 1}, {5, 2, 2}});
    auto mixed = MakeModel({{10, 3, 1}, {0, 1, 3}, {5, 2, 2}, {-4, 1, 4}, {1e-6, 1, 5}, {1e-308, 1, 6}});
    const ScheduleWorkEstimate a = Estimate(*plain, 10);
    const ScheduleWorkEstimate b = Estimate(*mixed, 10);
    EXPECT_DOUBLE_EQ(b.events, a.events);
    EXPECT_DOUBLE_EQ(b.walkSteps, a.walkSteps);
    EXPECT_DOUBLE_EQ(b.shortestPeriod, 5);

    auto none = MakeModel({{0, 1, 1}, {1e-6, 1, 2}});
    const ScheduleWorkEstimate c = Estimate(*none, 0);
    EXPECT_EQ(c.events, 0);
    EXPECT_EQ(c.walkSteps, 0);
    EXPECT_TRUE(c.FitsBudget());
}

// A computation time spanning many releases of a lower task splits every
// busy interval at each of them: the estimate grows with it, up to the
// releases the horizon holds.
TEST(EventBudget, LongComputationsCountTheReleasesTheySpan)
{
    auto shortJobs = MakeModel({{1, 0.5, 2}, {1, 0.5, 1}, {5000, 1, 0}});
    auto longJobs = MakeModel({{1, 1e6, 2}, {1, 0.5, 1}, {5000, 1, 0}});
    const ScheduleWorkEstimate a = Estimate(*shortJobs, 5000);
    const ScheduleWorkEstimate b = Estimate(*longJobs, 5000);
    EXPECT_DOUBLE_EQ(a.walkSteps, b.walkSteps);
    // Each of the first task's 5001 jobs marks one pair on a lower task plus
    // two per release it spans: on the second task all 5001 releases instead
    // of half of one, on the third both releases instead of 0.0001 of one.
    EXPECT_NEAR(b.events - a.events, 5001.0 * 2 * (2 * 5001 - 2 * 0.5) + 5001.0 * 2 * (2 * 2 - 2 * 0.0001), 1e-3);
    EXPECT_TRUE(a.FitsBudget());
    EXPECT_FALSE(b.FitsBudget());
}

// A job that spans whole releases of a lower task adds one ordering pass
// over that task's list per release: A (period 2, computation 5) spans two
// whole releases of B (period 2) in each of its 6 jobs; B's list holds its own
// 24 events and A's 6 * 2 * (1 + 2 * 2.5) = 72. 6 * 2 * 96 = 1152.
TEST(EventBudget, SpanningJobsCountAnOrderingPassPerWholeRelease)
{
    auto model = MakeModel({{2, 5, 2}, {2, 1, 1}, {10, 0.5, 0}});
    const ScheduleWorkEstimate work = Estimate(*model, 10);
    // A against the third task (period 10): 5 / 10 spans no whole release.
    EXPECT_DOUBLE_EQ(work.reorderSteps, 6.0 * 2 * (24 + 72));
    EXPECT_TRUE(work.FitsBudget());
}

// Negative computation times count as none.
TEST(EventBudget, NegativeComputationCountsAsNone)
{
    auto negative = MakeModel({{1, -1e300, 2}, {2, 1, 1}});
    auto zero = MakeModel({{1, 0, 2}, {2, 1, 1}});
    EXPECT_DOUBLE_EQ(Estimate(*negative, 2).events, Estimate(*zero, 2).events);
}

// The estimate is meant to be close to what the passes do, not a loose
// bound: on ordinary task sets it stays within a factor of three of the
// events actually produced, on either side.
TEST(EventBudget, EstimateIsCloseToTheEventsProduced)
{
    const std::vector<std::vector<Task>> sets = {
        {{10, 3, 1}, {5, 2, 2}},
        {{5, 1, 4}, {8, 2, 3}, {10, 3, 2}, {20, 5, 1}},
        {{4, 1.5, 1}, {6, 2, 2}, {12, 4.5, 3}},
        {{3, 1, 1}, {7, 2, 2}, {40, 3, 3}, {41, 1, 4}},
        {{1, 0.1, 1}, {2, 0.3, 2}, {50, 10, 3}},
        // Jobs that run in hundreds or thousands of stretches, and jobs that
        // wait for their task's previous one: the estimate still bounds them.
        {{1, 0.5, 7}, {300, 200, 6}, {300, 200, 5}, {300, 200, 4}, {3000, 1, 3}},
        {{1, 0.9, 3}, {5100, 499.95, 2}, {5200, 1, 1}},
        {{2, 1, 2}, {3, 2.5, 1}, {7, 1, 0}},
    };
    for (const std::vector<Task>& tasks : sets) {
        RecordingUi ui;
        auto model = MakeModel(tasks);
        const ScheduleWorkEstimate work = Estimate(*model, LongestPeriod(tasks));
        ASSERT_TRUE(model->Schedule(DEFAULT_PROCESSOR));
        const double produced = TotalEvents(*model);
        EXPECT_LE(work.events, 3 * produced) << tasks.size() << " tasks";
        EXPECT_GE(3 * work.events, produced) << tasks.size() << " tasks";
    }
}

// Figures that no pass could ever reach are numbers like any other.
TEST(EventBudget, ExtremePeriodsGiveFiguresWithoutOverflow)
{
    auto model = MakeModel({{1e-5, 0, 1}, {1e308, 1e308, 2}});
    const ScheduleWorkEstimate work = Estimate(*model, 1e308);
    EXPECT_FALSE(work.FitsBudget());
    EXPECT_FALSE(std::isnan(work.events));
    EXPECT_GT(work.events, ScheduleEventBudget());

    ScheduleWorkEstimate nan;
    nan.events = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nan.FitsBudget()) << "a figure that is not a number does not fit";
    ScheduleWorkEstimate nanWalk;
    nanWalk.walkSteps = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nanWalk.FitsBudget());
    ScheduleWorkEstimate nanList;
    nanList.largestChannelEvents = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nanList.FitsBudget());
    ScheduleWorkEstimate nanOrder;
    nanOrder.reorderSteps = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nanOrder.FitsBudget());
}

class RefusedTaskSet : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedTaskSet, NothingIsComputedAndTheUserIsTold)
{
    const Refused& c = GetParam();
    FixedEventBudget fixed(SCHEDULE_MIN_EVENT_BUDGET);
    RecordingUi ui;
    auto model = MakeModel(c.tasks, c.policy);
    const ScheduleWorkEstimate work = Estimate(*model, LongestPeriod(c.tasks));
    EXPECT_EQ(work.events > SCHEDULE_MIN_EVENT_BUDGET, c.overEvents);
    EXPECT_EQ(work.largestChannelEvents > SCHEDULE_CHANNEL_EVENT_BUDGET, c.overChannelEvents);
    EXPECT_EQ(work.walkSteps > SCHEDULE_WALK_BUDGET, c.overWalk);
    EXPECT_EQ(work.reorderSteps > SCHEDULE_REORDER_BUDGET, c.overReorder);

    EXPECT_FALSE(model->Schedule(DEFAULT_PROCESSOR));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, AppTitle());
    EXPECT_EQ(ui.messages[0].text, ScheduleBudgetText(work, LongestPeriod(c.tasks)));
    EXPECT_EQ(TotalEvents(*model), 0);
    EXPECT_TRUE(ui.debugLines.empty()) << "no pass ran";
    EXPECT_TRUE(ui.assertions.empty());
    EXPECT_TRUE(std::isnan(model->Horizon(DEFAULT_PROCESSOR))) << "refused before any list was touched";
    // What the chart shows of the refusal: tests/chart/ScheduleRefusalTest.cpp.
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedTaskSet, ::testing::ValuesIn(RefusedTaskSets()),
                         [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// The refusal names the figures: horizon, events and steps, the budgets and
// the shortest period.
TEST(EventBudget, RefusalTextNamesTheFigures)
{
    FixedEventBudget fixed(SCHEDULE_MIN_EVENT_BUDGET);
    ScheduleWorkEstimate work;
    work.events = 4e10;
    work.largestChannelEvents = 3.5e10;
    work.walkSteps = 2e10;
    work.reorderSteps = 1.25e3;
    work.shortestPeriod = 1e-5;
    EXPECT_EQ(ScheduleBudgetText(work, 1e5),
              "The schedule of this task set is too large to compute. Over the horizon of 100000 it would need "
              "about 4e+10 events (at most 10000000 are allowed), up to 3.5e+10 of them for one task (at most "
              "2000000), about 2e+10 steps of the preemption pass (at most 20000000000) and about 1.25e+03 "
              "steps to order the pieces of jobs that span releases of lower tasks (at most 5000000000). The "
              "shortest period is 1e-05. The chart stays empty.");
}

// The benchmark workloads themselves, from the benchmark's own generator,
// fit with room to spare. The largest, 200 tasks with periods 1 to 500, is
// the one the event budget is set for.
TEST(EventBudget, EveryBenchmarkWorkloadFits)
{
    for (const Workload& w : AllWorkloads()) {
        std::vector<Task> tasks;
        for (const WorkloadTask& t : w.tasks)
            tasks.push_back({t.period, t.computation, 0});
        auto model = MakeModel(tasks);
        const ScheduleWorkEstimate work = Estimate(*model, LongestPeriod(tasks));
        EXPECT_TRUE(work.FitsBudget()) << w.name;
        EXPECT_LT(work.events, 0.75 * SCHEDULE_MIN_EVENT_BUDGET) << w.name << ": fits even the floor";
        EXPECT_LT(work.largestChannelEvents, 0.1 * SCHEDULE_CHANNEL_EVENT_BUDGET) << w.name;
        EXPECT_LT(work.walkSteps, 0.25 * SCHEDULE_WALK_BUDGET) << w.name;
        EXPECT_EQ(work.reorderSteps, 0.0) << w.name << ": no job spans a release of a lower task";
    }
}

// The largest workload is scheduled and its events are what the estimate
// said, within a few per cent.
TEST(EventBudget, LargestBenchmarkWorkloadIsScheduledAsEstimated)
{
    const Workload w = AllWorkloads().back();
    ASSERT_EQ(w.tasks.size(), 200u);
    std::vector<Task> tasks;
    for (const WorkloadTask& t : w.tasks)
        tasks.push_back({t.period, t.computation, 0});
    RecordingUi ui;
    auto model = MakeModel(tasks);
    const ScheduleWorkEstimate work = Estimate(*model, LongestPeriod(tasks));
    ASSERT_TRUE(model->Schedule(DEFAULT_PROCESSOR));
    EXPECT_GE(work.events, 5e6);
    EXPECT_NEAR(TotalEvents(*model), work.events, 0.05 * work.events);
}

// The large workloads, 300 tasks with periods 1 to 500 and 500 tasks with
// periods 1 to 1000 (12 to 72 million events), are above the floor but fit
// the budget of a 24 GB machine, walk included.
TEST(EventBudget, LargeWorkloadsFitTheBudgetOfA24GBMachine)
{
    FixedEventBudget fixed(EventBudgetForMemory(24.0 * 1024 * 1024 * 1024));
    for (const Workload& w : LargeWorkloads()) {
        std::vector<Task> tasks;
        for (const WorkloadTask& t : w.tasks)
            tasks.push_back({t.period, t.computation, 0});
        auto model = MakeModel(tasks);
        const ScheduleWorkEstimate work = Estimate(*model, LongestPeriod(tasks));
        EXPECT_GT(work.events, SCHEDULE_MIN_EVENT_BUDGET) << w.name;
        EXPECT_TRUE(work.FitsBudget()) << w.name;
    }
}
