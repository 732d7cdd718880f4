// The analysis's bounds and boundaries: the jumped fixed-point search gives
// bit for bit what the plain one-step-at-a-time search gives, the work budget
// of a whole set, overflow, utilisation decided exactly, and the rules at
// their exact edges (release counting, ties in the busy period).
#include "CaseName.h"
#include "model/CancelToken.h"
#include "model/ResponseTimeAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct PlainResult {
    bool bounded = false;
    double wcrt = 0;
    int worstJob = 0;
    std::vector<double> completions;
};

// The search as it was before any jump: one fixed-point step at a time,
// every count evaluated at every step. The yardstick of exactness.
PlainResult PlainBusyPeriod(const std::vector<RtaTask>& tasks, int i)
{
    PlainResult r;
    const auto demandOf = [](double c) { return c < 1e-6 ? 1e-6 : c; };
    std::vector<RtaTask> higher;
    for (int j = 0; j < i; ++j)
        if (tasks[j].period >= 1e-5)
            higher.push_back({tasks[j].period, demandOf(tasks[j].computation)});
    const double c = demandOf(tasks[i].computation);
    const double t = tasks[i].period;
    double w = c;
    for (const RtaTask& h : higher)
        w += h.computation;
    long long steps = 0;
    for (int q = 0;; ++q) {
        const double own = (q + 1) * c;
        for (;;) {
            double next = own;
            for (const RtaTask& h : higher)
                next += ReleasesInWindow(h.period, w) * h.computation;
            if (++steps > 20'000'000)
                return r;
            if (next == w)
                break;
            w = next;
        }
        r.completions.push_back(w);
        if (q == 0 || w - q * t > r.wcrt) {
            r.wcrt = w - q * t;
            r.worstJob = q;
        }
        if (!((q + 1) * t < w - RTA_TOLERANCE))
            break;
        w += c;
    }
    r.bounded = true;
    return r;
}

// One task close to full utilisation above many light ones: the plain search
// creeps up one period of the top task a step.
std::vector<RtaTask> DominatedSet(int n, double topComputation)
{
    std::vector<RtaTask> tasks = {{1, topComputation}};
    for (int i = 1; i <= n; ++i)
        tasks.push_back({1'000'000.0 + i, 1e-6});
    return tasks;
}

void ExpectSameAsPlain(const std::vector<RtaTask>& tasks, int i)
{
    SCOPED_TRACE(::testing::Message() << "task " << i);
    std::vector<double> completions;
    const RtaResult r = AnalyseResponseTime(tasks, i, &completions);
    const PlainResult plain = PlainBusyPeriod(tasks, i);
    ASSERT_TRUE(plain.bounded);
    ASSERT_EQ(r.outcome, RtaOutcome::Bounded);
    EXPECT_EQ(r.wcrt, plain.wcrt); // exactly: the jump must not change a bit
    EXPECT_EQ(r.worstJob, plain.worstJob);
    EXPECT_EQ(completions, plain.completions);
}

TEST(AnalysisJump, DominatedSetsGiveThePlainSearchsResultsExactly)
{
    for (double top : {0.9999999, 0.99, 0.75, 0.5}) {
        SCOPED_TRACE(top);
        const std::vector<RtaTask> tasks = DominatedSet(60, top);
        for (int i : {1, 2, 7, 30, 60})
            ExpectSameAsPlain(tasks, i);
    }
}

TEST(AnalysisJump, GeneratedSetsWithAHeavyTaskGiveThePlainSearchsResultsExactly)
{
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> unit(0, 1);
    int compared = 0;
    for (int set = 0; set < 300; ++set) {
        const int n = 2 + static_cast<int>(random() % 6);
        std::vector<RtaTask> tasks;
        // A heavy short task somewhere above light, longer ones with decimals.
        const int heavy = static_cast<int>(random() % 2);
        for (int k = 0; k < n; ++k) {
            const double period =
                std::round((k == heavy ? 1 + unit(random) * 3 : 50 + unit(random) * 500) * 1000) / 1000;
            const double share = k == heavy ? 0.9 + 0.0999 * unit(random) : 0.0005 * unit(random);
            tasks.push_back({period, std::round(period * share * 1e6) / 1e6});
        }
        for (int i = 0; i < n; ++i) {
            if (UtilisationAboveOne(std::vector<RtaTask>(tasks.begin(), tasks.begin() + i + 1)))
                continue;
            SCOPED_TRACE(::testing::Message() << "set " << set);
            ExpectSameAsPlain(tasks, i);
            ++compared;
        }
    }
    EXPECT_GT(compared, 600);
}

TEST(AnalysisBudget, ALargeDominatedSetIsAnalysedInFullWithinTheBudget)
{
    const std::vector<RtaTask> tasks = DominatedSet(3000, 0.9999999);
    const std::vector<RtaResult> results = AnalyseResponseTimes(tasks);
    for (int i = 1; i <= 3000; ++i) {
        ASSERT_EQ(results[i].outcome, RtaOutcome::Bounded) << i;
        // The top task leaves 1e-7 a unit of time and the tasks above task i
        // with it need i·1e-6, less the tolerance of 1e-5 at the last
        // release: about 10·i - 100 units of time, far below the period.
        EXPECT_NEAR(results[i].wcrt, std::max(1.0, 10.0 * i - 100), 1.5) << i;
    }
    ExpectSameAsPlain(tasks, 300);
}

TEST(AnalysisBudget, PastTheTotalBudgetTheRestIsUnknownAndSaysWhy)
{
    const std::vector<RtaTask> tasks = DominatedSet(400, 0.9999999);
    const std::vector<RtaResult> full = AnalyseResponseTimes(tasks);
    const std::vector<RtaResult> cut = AnalyseResponseTimes(tasks, nullptr, nullptr, 20'000);
    int bounded = 0;
    for (size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(full[i].outcome, RtaOutcome::Bounded);
        if (cut[i].outcome == RtaOutcome::Bounded) {
            // What was computed before the budget ran out is the full answer,
            // and only a prefix of the set is.
            EXPECT_EQ(cut[i].wcrt, full[i].wcrt);
            EXPECT_EQ(bounded, static_cast<int>(i));
            ++bounded;
        } else {
            EXPECT_EQ(cut[i].outcome, RtaOutcome::Unknown);
            EXPECT_EQ(cut[i].unknownCause, RtaUnknownCause::Budget);
        }
    }
    EXPECT_GT(bounded, 0);
    EXPECT_LT(bounded, static_cast<int>(tasks.size()));
}

TEST(AnalysisBudget, ACancelledAnalysisLeavesTheRestUnknownAndCountsEveryTask)
{
    CancelToken cancel;
    cancel.RequestStop();
    std::atomic<int> done{0};
    const std::vector<RtaResult> results = AnalyseResponseTimes(DominatedSet(10, 0.5), &cancel, &done);
    EXPECT_EQ(done.load(), 11);
    for (const RtaResult& r : results) {
        EXPECT_EQ(r.outcome, RtaOutcome::Unknown);
        EXPECT_EQ(r.unknownCause, RtaUnknownCause::Cancelled);
    }
}

TEST(AnalysisBounds, ABusyPeriodLongerThanADoubleIsUnknownNotInfinite)
{
    // Utilisation 0.988: the busy period ends in exact arithmetic, but its
    // second job would complete past the largest double.
    const RtaResult r = AnalyseResponseTime({{1.7e308, 8.4e307}, {1.6e308, 7.9e307}}, 1);
    EXPECT_EQ(r.outcome, RtaOutcome::Unknown);
    EXPECT_EQ(r.unknownCause, RtaUnknownCause::Overflow);
    const std::vector<RtaResult> all = AnalyseResponseTimes({{1.7e308, 8.4e307}, {1.6e308, 7.9e307}});
    EXPECT_EQ(all[0].outcome, RtaOutcome::Bounded);
    EXPECT_EQ(all[1].unknownCause, RtaUnknownCause::Overflow);
}

struct UtilisationCase {
    const char* name;
    std::vector<RtaTask> tasks; // the last is analysed
    RtaOutcome outcome;
};

class ExactUtilisation : public ::testing::TestWithParam<UtilisationCase> {};

TEST_P(ExactUtilisation, InfMeansExactlyAboveOne)
{
    const UtilisationCase& c = GetParam();
    const int last = static_cast<int>(c.tasks.size()) - 1;
    EXPECT_EQ(AnalyseResponseTime(c.tasks, last).outcome, c.outcome);
    EXPECT_EQ(AnalyseResponseTimes(c.tasks)[last].outcome, c.outcome);
    EXPECT_EQ(UtilisationAboveOne(c.tasks), c.outcome == RtaOutcome::Unbounded);
}

INSTANTIATE_TEST_SUITE_P(
    Sums, ExactUtilisation,
    ::testing::Values(
        // 1/5 + 23/30 + 1/30 is exactly 1; in doubles, in this order, 1.0000000000000002.
        UtilisationCase{"ExactlyOneAboveInDoubles", {{30, 23}, {30, 1}, {5, 1}}, RtaOutcome::Bounded},
        UtilisationCase{"ExactlyOne", {{5, 1}, {8, 2}, {10, 3}, {20, 5}}, RtaOutcome::Bounded},
        UtilisationCase{"OneCIsT", {{7, 7}}, RtaOutcome::Bounded},
        UtilisationCase{"AboveByATenthOfABillionth", {{1, 0.5}, {1, 0.5000000001}}, RtaOutcome::Unbounded},
        UtilisationCase{
            "AboveByOneUnitOfTheLastPlace", {{1, 0.5}, {1, std::nextafter(0.5, 1.0)}}, RtaOutcome::Unbounded},
        UtilisationCase{
            "BelowByOneUnitOfTheLastPlace", {{1, 0.5}, {1, std::nextafter(0.5, 0.0)}}, RtaOutcome::Bounded}),
    [](const ::testing::TestParamInfo<UtilisationCase>& info) { return CaseName(info.index, info.param.name); });

struct ReleaseEdge {
    const char* name;
    double period;
    double releasesBefore; // k: the window ends exactly RTA_TOLERANCE after k·T
};

class ReleaseCountingEdge : public ::testing::TestWithParam<ReleaseEdge> {};

// A release exactly at w - RTA_TOLERANCE lies outside the window; a hair later
// it lies inside.
TEST_P(ReleaseCountingEdge, AReleaseExactlyAtTheLimitDoesNotCount)
{
    const ReleaseEdge& c = GetParam();
    const double release = c.releasesBefore * c.period;
    const double window = release + RTA_TOLERANCE;
    ASSERT_EQ(window - RTA_TOLERANCE, release) << "the case must put the release exactly at the limit";
    EXPECT_EQ(ReleasesInWindow(c.period, window), c.releasesBefore);
    EXPECT_EQ(ReleasesInWindow(c.period, std::nextafter(window, INFINITY)), c.releasesBefore + 1);
    EXPECT_EQ(ReleasesInWindow(c.period, std::nextafter(window, 0.0)), c.releasesBefore);
}

INSTANTIATE_TEST_SUITE_P(Edges, ReleaseCountingEdge,
                         ::testing::Values(ReleaseEdge{"SecondOfFive", 5, 2}, ReleaseEdge{"FirstOfOne", 1, 1},
                                           ReleaseEdge{"ThirdOfSeven", 7, 3}, ReleaseEdge{"TenthsRoundUp", 0.1, 3},
                                           ReleaseEdge{"FourthOfTwoAndAHalf", 2.5, 4},
                                           ReleaseEdge{"LongPeriod", 1e6, 1}),
                         [](const ::testing::TestParamInfo<ReleaseEdge>& info) {
                             return CaseName(info.index, info.param.name);
                         });

struct TieCase {
    const char* name;
    std::vector<RtaTask> tasks;
    std::vector<double> completions; // of the last task's busy period
    int worstJob;                    // the first of the jobs with the worst response
};

class BusyPeriodTie : public ::testing::TestWithParam<TieCase> {};

TEST_P(BusyPeriodTie, TheFirstOfEqualWorstResponsesIsNamed)
{
    const TieCase& c = GetParam();
    std::vector<double> completions;
    const RtaResult r = AnalyseResponseTime(c.tasks, static_cast<int>(c.tasks.size()) - 1, &completions);
    ASSERT_EQ(r.outcome, RtaOutcome::Bounded);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(r.worstJob, c.worstJob);
}

INSTANTIATE_TEST_SUITE_P(Ties, BusyPeriodTie,
                         ::testing::Values(
                             // Responses 9, 8, 9, 8, 7: jobs 0 and 2 tie.
                             TieCase{"FirstJob", {{5, 2}, {6, 1}, {7, 3}}, {9, 15, 23, 29, 35}, 0},
                             // Responses 24, 22, 20, 26, 24, 22, 20, 18, 26, ...: jobs 3 and 8 tie.
                             TieCase{"LaterJob",
                                     {{2, 1}, {13, 4}, {15, 1}, {16, 2}},
                                     {24, 38, 52, 74, 88, 102, 116, 130, 154, 168, 180, 194, 208},
                                     3}),
                         [](const ::testing::TestParamInfo<TieCase>& info) {
                             return CaseName(info.index, info.param.name);
                         });

} // namespace
