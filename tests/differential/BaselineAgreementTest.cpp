// The benchmark's baseline simulator against the program's schedule: per
// task, the same multiset of (kind, time) events, bit for bit. The order
// within one list is not compared: the program keeps the exchange sort's
// order of events at one time, the baseline writes them in no set order.
// Both serve one task's jobs in release order, so they agree on overloaded
// sets too, where a job is still running when its task releases the next.
#include "RecordingUi.h"
// The benchmark's workloads and baseline, compiled into this test so that it
// checks exactly the code the benchmarks measure.
#include "bench/BaselineSimulator.cpp"
#include "bench/Workloads.cpp"
#include "model/Schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using EventLists = std::vector<std::vector<TaskEvent>>;

struct BothSchedules {
    EventLists program;
    EventLists baseline;
};

// The program's schedule of the workload through the driver, and the
// baseline's on the parameters and priority order the period sort left.
BothSchedules ScheduleBoth(const Workload& w)
{
    ScheduleModel model;
    for (const WorkloadTask& t : w.tasks)
        model.AddTask(0, "t", 0, t.period, t.deadline, t.computation, 0.0);
    model.Sort(0, SCHEDULE_BY_PERIOD);
    RecordingUi ui;
    EXPECT_TRUE(model.Schedule(0)) << w.name;
    BothSchedules both;
    std::vector<BaselineTask> tasks;
    double horizon = 0.0;
    for (int i = 0; i < model.GetTaskCount(0); ++i) {
        const CTaskChannel& c = *model.Screens().GetAt(0, i);
        both.program.emplace_back(c.GetEvents(), c.GetEvents() + c.GetEventCount());
        tasks.push_back({c.m_period, c.m_deadline, c.m_computation});
        horizon = c.m_horizon;
    }
    both.baseline = SimulateBaseline(tasks, horizon);
    return both;
}

bool Before(const TaskEvent& a, const TaskEvent& b)
{
    return a.kind != b.kind ? a.kind < b.kind : a.time < b.time;
}

bool SameBits(const TaskEvent& a, const TaskEvent& b)
{
    return a.kind == b.kind && std::memcmp(&a.time, &b.time, sizeof a.time) == 0;
}

std::string Show(const TaskEvent& e)
{
    std::ostringstream text;
    text.precision(17);
    text << EventKindName(e.kind) << "@" << e.time;
    return text.str();
}

// Empty when every task's two lists hold the same events; else the first
// task and position where the sorted lists part.
std::string FirstDifference(EventLists program, EventLists baseline)
{
    if (program.size() != baseline.size())
        return "task count " + std::to_string(program.size()) + " against " + std::to_string(baseline.size());
    for (size_t k = 0; k < program.size(); ++k) {
        std::sort(program[k].begin(), program[k].end(), Before);
        std::sort(baseline[k].begin(), baseline[k].end(), Before);
        const size_t common = std::min(program[k].size(), baseline[k].size());
        for (size_t i = 0; i <= common; ++i) {
            if (i == common && program[k].size() == baseline[k].size())
                break;
            if (i == common || !SameBits(program[k][i], baseline[k][i]))
                return "task " + std::to_string(k) + " event " + std::to_string(i) + ": program "
                    + (i < program[k].size() ? Show(program[k][i]) : "none") + ", baseline "
                    + (i < baseline[k].size() ? Show(baseline[k][i]) : "none");
        }
    }
    return "";
}

// Whether some job of the program's schedule completes after its task's
// next release.
bool HasOverrun(const EventLists& program)
{
    for (const std::vector<TaskEvent>& list : program) {
        std::vector<double> releases;
        std::vector<double> completions;
        for (const TaskEvent& e : list) {
            if (e.kind == RELEASE)
                releases.push_back(e.time);
            if (e.kind == COMPLETE)
                completions.push_back(e.time);
        }
        std::sort(releases.begin(), releases.end());
        std::sort(completions.begin(), completions.end());
        for (size_t j = 0; j + 1 < releases.size() && j < completions.size(); ++j)
            if (completions[j] > releases[j + 1])
                return true;
    }
    return false;
}

std::vector<double> CompletionsOf(const std::vector<TaskEvent>& list)
{
    std::vector<double> times;
    for (const TaskEvent& e : list)
        if (e.kind == COMPLETE)
            times.push_back(e.time);
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace

// Small sets at several loads, overloaded ones among them: every list agrees.
TEST(BaselineAgreement, SmallGeneratedSets)
{
    int withOverrun = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        for (double utilisation : {0.5, 0.7, 0.9, 1.2}) {
            const int n = 2 + static_cast<int>(seed % 7);
            const double longest = 5 + static_cast<double>(seed % 16);
            const Workload w =
                GeneratedWorkload("seed " + std::to_string(seed) + " U " + std::to_string(utilisation), n, 1,
                                  longest, utilisation, seed);
            const BothSchedules both = ScheduleBoth(w);
            withOverrun += HasOverrun(both.program);
            EXPECT_EQ(FirstDifference(both.program, both.baseline), "") << w.name;
        }
    }
    // Jobs that outlast their task's period are among the sets compared.
    EXPECT_GT(withOverrun, 100);
}

// The same with periods to three decimals, where a job's end, a release of
// a lower task and a split of its regions rarely meet at one time.
TEST(BaselineAgreement, SmallDecimalSets)
{
    int withOverrun = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        for (double utilisation : {0.5, 0.9, 1.2}) {
            const int n = 2 + static_cast<int>(seed % 7);
            const double longest = 5 + static_cast<double>(seed % 16);
            const Workload w =
                GeneratedWorkload("decimal seed " + std::to_string(seed) + " U " + std::to_string(utilisation), n, 1,
                                  longest, utilisation, seed, 3);
            const BothSchedules both = ScheduleBoth(w);
            withOverrun += HasOverrun(both.program);
            EXPECT_EQ(FirstDifference(both.program, both.baseline), "") << w.name;
        }
    }
    EXPECT_GT(withOverrun, 50);
}

// A overruns nothing; B's first job (2.5 of work around A's two jobs) ends
// at 4.5, after B's second release at 3. The second job waits for it:
// 4.5 + 2.5 = 7, in the program as in the baseline.
TEST(BaselineAgreement, AJobWaitsForTheOneBefore)
{
    Workload w{"overrun", {{2, 0, 1}, {3, 0, 2.5}}};
    const BothSchedules both = ScheduleBoth(w);
    ASSERT_TRUE(HasOverrun(both.program));
    EXPECT_EQ(CompletionsOf(both.program[1]), (std::vector<double>{4.5, 7.0}));
    EXPECT_EQ(FirstDifference(both.program, both.baseline), "");
}

// One job runs in the gaps of a frequent task: about 5,000 stretches, and
// every lower task sees every one of them as a preemption.
TEST(BaselineAgreement, AJobOfFiveThousandStretches)
{
    Workload w{"5000 stretches", {{1, 0, 0.9}, {5100, 0, 499.95}, {5200, 0, 1}}};
    const BothSchedules both = ScheduleBoth(w);
    EXPECT_EQ(FirstDifference(both.program, both.baseline), "");
    // Its first job's completion: 4,999 whole gaps of 0.1 and half of the
    // next one.
    const std::vector<double> completions = CompletionsOf(both.program[1]);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_NEAR(completions[0], 4999.95, 1e-6);
    size_t preemptions = 0;
    for (const TaskEvent& e : both.program[2])
        preemptions += e.kind == PREEMPTED;
    EXPECT_GT(preemptions, 10000u);
}

// Workload (c), as the benchmarks measure it: no overrun, every list agrees.
TEST(BaselineAgreement, WorkloadC)
{
    const BothSchedules both = ScheduleBoth(AllWorkloads()[2]);
    ASSERT_FALSE(HasOverrun(both.program));
    EXPECT_EQ(FirstDifference(both.program, both.baseline), "");
}

// Workload (e), 5.7 million events: the benchmarks' ratio compares the
// passes with a baseline that computes the same events.
TEST(BaselineAgreement, WorkloadE)
{
    const BothSchedules both = ScheduleBoth(AllWorkloads()[4]);
    ASSERT_FALSE(HasOverrun(both.program));
    EXPECT_EQ(FirstDifference(both.program, both.baseline), "");
}

// The decimal counterparts of (c) and (e), which the benchmarks measure
// beside them.
TEST(BaselineAgreement, WorkloadCWithDecimalPeriods)
{
    const BothSchedules both = ScheduleBoth(DecimalWorkloads()[0]);
    EXPECT_EQ(FirstDifference(both.program, both.baseline), "");
}

TEST(BaselineAgreement, WorkloadEWithDecimalPeriods)
{
    const BothSchedules both = ScheduleBoth(DecimalWorkloads()[1]);
    EXPECT_EQ(FirstDifference(both.program, both.baseline), "");
}
