// Response-time analysis: hand-worked task sets, and generated ones checked
// against a unit-step simulation of the synchronous busy period.
#include "model/ResponseTimeAnalysis.h"

#include <gtest/gtest.h>

#include <deque>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct HandWorkedCase {
    const char* name;
    std::vector<RtaTask> tasks;
    // Worst-case responses; a negative value means the busy period never ends.
    std::vector<double> wcrt;
    std::vector<int> worstJob;
};

void PrintTo(const HandWorkedCase& c, std::ostream* os)
{
    *os << c.name;
}

class HandWorked : public ::testing::TestWithParam<HandWorkedCase> {};

TEST_P(HandWorked, WorstResponseAndItsJob)
{
    const HandWorkedCase& c = GetParam();
    const std::vector<RtaResult> results = AnalyseResponseTimes(c.tasks);
    ASSERT_EQ(results.size(), c.wcrt.size());
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(i);
        if (c.wcrt[i] < 0) {
            EXPECT_EQ(results[i].outcome, RtaOutcome::Unbounded);
            continue;
        }
        ASSERT_EQ(results[i].outcome, RtaOutcome::Bounded);
        EXPECT_DOUBLE_EQ(results[i].wcrt, c.wcrt[i]);
        EXPECT_EQ(results[i].worstJob, c.worstJob[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, HandWorked,
    ::testing::Values(
        // Rate-monotonic, U = 0.883: above the Liu-Layland bound, yet the
        // lowest task completes exactly at its deadline 10.
        HandWorkedCase{"RateMonotonic", {{4, 1}, {6, 2}, {10, 3}}, {1, 3, 10}, {0, 0, 0}},
        // D < T: the second task's deadline 7 is below its response 8.
        HandWorkedCase{"ShortDeadline", {{5, 2}, {10, 4}}, {2, 8}, {0, 0}},
        // D > T, U = 0.991: responses 114, 102, 116, 104, 118, 106, 94 over
        // the busy period; the worst is job 4, not the first.
        HandWorkedCase{"LongDeadline", {{70, 26}, {100, 62}}, {26, 118}, {0, 4}},
        // U = 0.5 + 0.667: the second task's busy period never ends.
        HandWorkedCase{"Overloaded", {{4, 2}, {6, 4}}, {2, -1}, {0, 0}},
        // The example task set, U = 1: the busy period ends at 40; the
        // lowest task's first job completes at 28, its second at 40.
        HandWorkedCase{"FullUtilisation", {{5, 1}, {8, 2}, {10, 3}, {20, 5}}, {1, 3, 7, 28}, {0, 0, 0, 0}}));

TEST(ReleasesInWindow, ReleaseAtTheWindowsEndDoesNotCount)
{
    EXPECT_EQ(ReleasesInWindow(5, 10), 2);          // 0 and 5; 10 is the end
    EXPECT_EQ(ReleasesInWindow(5, 10 + 2e-5), 3);   // 10 lies inside
    EXPECT_EQ(ReleasesInWindow(5, 10 + 0.5e-5), 2); // within the tolerance of the end
    EXPECT_EQ(ReleasesInWindow(0.1, 0.3), 3);       // 0, 0.1, 0.2: 3·0.1 rounds above 0.3
    EXPECT_EQ(ReleasesInWindow(5, 0), 0);
    EXPECT_EQ(ReleasesInWindow(5, 1e-6), 0);
}

TEST(ResponseTimeAnalysis, TinyComputationIsTheSchedulesDemand)
{
    const RtaResult r = AnalyseResponseTime({{10, 0}}, 0);
    ASSERT_EQ(r.outcome, RtaOutcome::Bounded);
    EXPECT_DOUBLE_EQ(r.wcrt, 1e-6);
}

TEST(ResponseTimeAnalysis, UnusablePeriodTakesNoPartAsInterferer)
{
    const std::vector<RtaTask> tasks = {{0, 3}, {10, 2}};
    EXPECT_EQ(AnalyseResponseTime(tasks, 0).outcome, RtaOutcome::Unbounded);
    const RtaResult lower = AnalyseResponseTime(tasks, 1);
    ASSERT_EQ(lower.outcome, RtaOutcome::Bounded);
    EXPECT_DOUBLE_EQ(lower.wcrt, 2);
}

TEST(ResponseTimeAnalysis, ParametersThatAreNotFiniteAreUnknown)
{
    EXPECT_EQ(AnalyseResponseTime({{NAN, 1}}, 0).outcome, RtaOutcome::Unknown);
    EXPECT_EQ(AnalyseResponseTime({{10, INFINITY}, {20, 1}}, 1).outcome, RtaOutcome::Unknown);
}

TEST(SchedulabilityBounds, LiuLaylandAndHyperbolic)
{
    EXPECT_DOUBLE_EQ(LiuLaylandBound(1), 1.0);
    EXPECT_NEAR(LiuLaylandBound(2), 0.828427, 1e-6);
    EXPECT_NEAR(LiuLaylandBound(3), 0.779763, 1e-6);
    EXPECT_DOUBLE_EQ(HyperbolicProduct({{4, 1}, {5, 1}}), 1.25 * 1.2);
}

// An independent model: one unit of time at a time, the highest task with
// work pending runs, jobs of one task in release order. Returns the worst
// response over the jobs released in the level-i busy period.
int SimulateWorstResponse(const std::vector<std::pair<int, int>>& tasks, int i)
{
    std::vector<std::deque<std::pair<int, int>>> pending(i + 1); // release, work left
    int worst = 0;
    for (int t = 0;; ++t) {
        bool idle = true;
        for (const auto& q : pending)
            idle = idle && q.empty();
        if (t > 0 && idle)
            return worst;
        for (int j = 0; j <= i; ++j)
            if (t % tasks[j].first == 0)
                pending[j].push_back({t, tasks[j].second});
        for (int j = 0; j <= i; ++j) {
            if (pending[j].empty())
                continue;
            if (--pending[j].front().second == 0) {
                if (j == i)
                    worst = std::max(worst, t + 1 - pending[j].front().first);
                pending[j].pop_front();
            }
            break;
        }
    }
}

TEST(ResponseTimeAnalysis, AgreesWithSimulationOnGeneratedSets)
{
    const int periods[] = {2, 3, 4, 5, 6, 8, 10, 12, 15, 20};
    std::mt19937 random(20261215);
    int bounded = 0, unbounded = 0;
    for (int set = 0; set < 400; ++set) {
        const int n = 1 + static_cast<int>(random() % 5);
        std::vector<std::pair<int, int>> ints;
        std::vector<RtaTask> tasks;
        for (int k = 0; k < n; ++k) {
            const int T = periods[random() % 10];
            const int C = 1 + static_cast<int>(random() % (T / 2 + 1));
            ints.push_back({T, C});
            tasks.push_back({double(T), double(C)});
        }
        // Utilisation compared exactly over the common multiple 120.
        int load = 0;
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(::testing::Message() << "set " << set << " task " << i);
            load += ints[i].second * (120 / ints[i].first);
            const RtaResult r = AnalyseResponseTime(tasks, i);
            if (load > 120) {
                EXPECT_EQ(r.outcome, RtaOutcome::Unbounded);
                ++unbounded;
            } else {
                ASSERT_EQ(r.outcome, RtaOutcome::Bounded);
                EXPECT_EQ(r.wcrt, SimulateWorstResponse(ints, i));
                ++bounded;
            }
        }
    }
    // Both kinds of outcome were met often enough to mean something.
    EXPECT_GT(bounded, 200);
    EXPECT_GT(unbounded, 100);
}

} // namespace
