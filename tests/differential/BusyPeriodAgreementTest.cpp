// The chart against the response-time analysis, job by job: every job q of a
// task's level-i busy period (released at q·T, the busy period starting at
// the synchronous release at 0) whose analysed completion lies within the
// horizon completes in the chart where the analysis says. The passes decide
// a completion that falls on a release by the tolerant comparisons, the
// analysis by its own rule, so a task's check ends at its first analysed
// completion within 2e-5 of a release of the task or of a higher one.
#include "RecordingUi.h"
#include "model/Horizon.h"
#include "model/ResponseTimeAnalysis.h"
#include "model/Schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct AgreementTask {
    double period;
    double deadline;
    double computation;
};

// n tasks at the total utilisation (UUniFast), with periods drawn
// log-uniformly from [shortest, longest] and rounded to `decimals` places;
// one task in four gets a deadline beyond its period.
std::vector<AgreementTask> RandomSet(std::mt19937& rng, int n, double shortest, double longest, double utilisation,
                                     int decimals)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<AgreementTask> tasks;
    double left = utilisation;
    const double scale = std::pow(10.0, decimals);
    for (int i = 0; i < n; ++i) {
        const double next = i + 1 < n ? left * std::pow(unit(rng), 1.0 / (n - i - 1)) : 0.0;
        const double u = left - next;
        left = next;
        double period = std::exp(std::log(shortest) + unit(rng) * (std::log(longest) - std::log(shortest)));
        period = std::max(std::round(period * scale) / scale, 1.0 / scale);
        const double deadline = unit(rng) < 0.25 ? period * (1.0 + 2.0 * unit(rng)) : 0.0;
        tasks.push_back({period, deadline, std::max(u * period, 1e-4)});
    }
    return tasks;
}

// Whether a time lies within 2e-5 of a whole multiple of the period.
bool NearARelease(double time, double period)
{
    const double k = std::round(time / period);
    for (double j = k - 1; j <= k + 1; ++j)
        if (j >= 0 && std::fabs(j * period - time) <= 2e-5)
            return true;
    return false;
}

struct Agreement {
    int jobsCompared = 0;
    std::string firstDifference; // empty when every job compared agrees
};

// Schedules the set in rate-monotonic order and compares each task's jobs of
// its busy period with the analysis. Up to the longest busy period as the
// horizon, every job of every busy period must lie in the chart, and the
// chart's worst response of each task is then its analysed worst case.
Agreement CompareWithAnalysis(const std::vector<AgreementTask>& set, bool busyHorizon = false)
{
    RecordingUi ui; // a box would be a fault; it shows in the comparison
    ScheduleModel model;
    if (busyHorizon)
        model.m_options.horizon.kind = HorizonChoice::BusyPeriod;
    for (const AgreementTask& t : set)
        model.AddTask(0, "T", 0, t.period, t.deadline, t.computation, 0.0);
    Agreement result;
    if (!model.Sort(0, SCHEDULE_BY_PERIOD) || !model.Schedule(0)) {
        result.firstDifference = "not scheduled";
        return result;
    }
    if (!ui.messages.empty()) {
        result.firstDifference = "message box: " + ui.messages[0].caption;
        return result;
    }
    const int n = model.GetTaskCount(0);
    const double horizon = model.Horizon(0);
    std::vector<RtaTask> tasks;
    for (int i = 0; i < n; ++i) {
        const CTaskChannel& c = *model.Screens().GetAt(0, i);
        tasks.push_back({c.m_period, c.m_computation});
    }
    for (int i = 0; i < n; ++i) {
        std::vector<double> analysed;
        if (AnalyseResponseTime(tasks, i, &analysed).outcome != RtaOutcome::Bounded)
            continue;
        const std::vector<double>& chartCompletions = model.Screens().GetAt(0, i)->JobCompletions();
        const RtaResult analysis = AnalyseResponseTime(tasks, i);
        double worstInChart = -INFINITY;
        bool tied = false;
        for (size_t q = 0; q < analysed.size() && (busyHorizon || analysed[q] <= horizon); ++q) {
            for (int j = 0; j <= i && !tied; ++j)
                tied = NearARelease(analysed[q], tasks[j].period);
            if (tied)
                break;
            if (analysed[q] > horizon + TIME_TOLERANCE) {
                result.firstDifference = "task " + std::to_string(i) + " job " + std::to_string(q)
                    + " completes after the busy horizon " + std::to_string(horizon);
                return result;
            }
            const double inChart = q < chartCompletions.size() ? chartCompletions[q] : NAN;
            if (!(std::fabs(inChart - analysed[q]) <= TIME_TOLERANCE)) {
                std::ostringstream text;
                text.precision(12);
                text << "task " << i << " (period " << tasks[i].period << ") job " << q << ": chart " << inChart
                     << ", analysis " << analysed[q];
                result.firstDifference = text.str();
                return result;
            }
            ++result.jobsCompared;
            worstInChart = std::max(worstInChart, inChart - q * tasks[i].period);
        }
        if (busyHorizon && !tied && !(std::fabs(worstInChart - analysis.wcrt) <= TIME_TOLERANCE)) {
            result.firstDifference = "task " + std::to_string(i) + ": worst response in the chart "
                + std::to_string(worstInChart) + ", analysed " + std::to_string(analysis.wcrt);
            return result;
        }
    }
    return result;
}

// The set as {period deadline computation} triples; a long one only begins.
std::string Describe(const std::vector<AgreementTask>& set)
{
    std::ostringstream text;
    text.precision(17);
    text << set.size() << " tasks:";
    for (size_t i = 0; i < set.size() && i < 12; ++i)
        text << " {" << set[i].period << " " << set[i].deadline << " " << set[i].computation << "}";
    if (set.size() > 12)
        text << " ...";
    return text.str();
}

struct AgreementFamily {
    const char* name;
    int sets;
    int minTasks, maxTasks;
    double shortest, longest;
    double minUtilisation, maxUtilisation;
    int decimals;
    bool busyHorizon = false;
};

class BusyPeriodAgreement : public ::testing::TestWithParam<AgreementFamily> {};

TEST_P(BusyPeriodAgreement, EveryJobOfTheBusyPeriodCompletesWhereTheAnalysisSays)
{
    const AgreementFamily& f = GetParam();
    std::mt19937 rng(20261218u + static_cast<unsigned>(f.sets * 31 + f.maxTasks));
    std::uniform_int_distribution<int> tasksIn(f.minTasks, f.maxTasks);
    std::uniform_real_distribution<double> utilisationIn(f.minUtilisation, f.maxUtilisation);
    int compared = 0;
    for (int k = 0; k < f.sets; ++k) {
        const std::vector<AgreementTask> set =
            RandomSet(rng, tasksIn(rng), f.shortest, f.longest, utilisationIn(rng), f.decimals);
        const Agreement a = CompareWithAnalysis(set, f.busyHorizon);
        ASSERT_EQ(a.firstDifference, "") << "set " << k << ":" << Describe(set);
        compared += a.jobsCompared;
    }
    // The check compares jobs, not only ties: at least one job a set.
    EXPECT_GE(compared, f.sets);
}

INSTANTIATE_TEST_SUITE_P(
    Families, BusyPeriodAgreement,
    ::testing::Values(AgreementFamily{"SmallWholePeriods", 900, 2, 8, 1, 50, 0.3, 1.0, 0},
                      AgreementFamily{"SmallDecimalPeriods", 900, 2, 8, 1, 50, 0.3, 1.0, 3},
                      AgreementFamily{"TwentyTasks", 300, 10, 30, 2, 100, 0.6, 0.95, 2},
                      AgreementFamily{"HundredsOfTasks", 50, 100, 500, 10, 100, 0.7, 0.9, 3},
                      AgreementFamily{"SmallSetsUpToTheBusyPeriod", 600, 2, 8, 1, 50, 0.3, 1.0, 2, true},
                      AgreementFamily{"TwentyTasksUpToTheBusyPeriod", 100, 10, 30, 2, 100, 0.6, 0.95, 1, true}),
    [](const ::testing::TestParamInfo<AgreementFamily>& info) { return std::string(info.param.name); });

// The worked example of a deadline beyond the period: periods 70 and 100,
// computations 26 and 62. The second task's busy period holds seven jobs.
// The chart's horizon is 100: its first job completes at 114, as analysed;
// its second, released at 100, waits for the first and completes at 176,
// where the analysis gives 202, since the chart releases no job of the first
// task at 140: past the horizon the chart's figure is a lower bound.
TEST(BusyPeriodAgreementExample, TwoTasksWithALongBusyPeriod)
{
    std::vector<double> analysed;
    const RtaResult r = AnalyseResponseTime({{70, 26}, {100, 62}}, 1, &analysed);
    ASSERT_EQ(r.outcome, RtaOutcome::Bounded);
    ASSERT_EQ(analysed.size(), 7u);
    EXPECT_EQ(analysed[0], 114);
    EXPECT_EQ(analysed[1], 202);
    RecordingUi ui;
    ScheduleModel model;
    model.AddTask(0, "A", 0, 70, 0, 26, 0.0);
    model.AddTask(0, "B", 0, 100, 118, 62, 0.0);
    ASSERT_TRUE(model.Sort(0, SCHEDULE_BY_PERIOD));
    ASSERT_TRUE(model.Schedule(0));
    EXPECT_EQ(model.Screens().GetAt(0, 1)->JobCompletions(), (std::vector<double>{114, 176}));
    EXPECT_EQ(CompareWithAnalysis({{70, 0, 26}, {100, 118, 62}}).firstDifference, "");
}

} // namespace
