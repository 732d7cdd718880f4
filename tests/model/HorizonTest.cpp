// The horizons a user may choose: how the choice reads, the longest busy
// period, the hyperperiod of decimal periods, and the driver computing up to
// the chosen horizon.
#include "model/Horizon.h"
#include "RecordingUi.h"
#include "model/ResponseTimeAnalysis.h"
#include "model/Schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct ChoiceCase {
    const char* text;
    bool accepted;
    HorizonChoice::Kind kind;
    double time;
};

class HorizonChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

// Channels of the given (period, computation) pairs, in the order given.
struct Channels {
    explicit Channels(const std::vector<std::pair<double, double>>& tasks)
    {
        for (const auto& t : tasks) {
            owned.push_back(std::make_unique<CTaskChannel>());
            owned.back()->m_period = t.first;
            owned.back()->m_computation = t.second;
            pointers.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<CTaskChannel>> owned;
    std::vector<CTaskChannel*> pointers;
    const CTaskChannel* const* data() const { return pointers.data(); }
    int size() const { return static_cast<int>(pointers.size()); }
};

} // namespace

TEST_P(HorizonChoiceTable, ReadsAsWritten)
{
    const ChoiceCase& c = GetParam();
    HorizonChoice choice;
    ASSERT_EQ(ParseHorizonChoice(c.text, choice), c.accepted) << c.text;
    if (!c.accepted)
        return;
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.time, c.time);
    HorizonChoice again;
    ASSERT_TRUE(ParseHorizonChoice(HorizonChoiceText(choice), again));
    EXPECT_TRUE(again == choice);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HorizonChoiceTable,
    ::testing::Values(
        ChoiceCase{"longest", true, HorizonChoice::Longest, 0},
        ChoiceCase{"busy", true, HorizonChoice::BusyPeriod, 0},
        ChoiceCase{"hyperperiod", true, HorizonChoice::Hyperperiod, 0},
        ChoiceCase{"100", true, HorizonChoice::Fixed, 100}, ChoiceCase{"2.5", true, HorizonChoice::Fixed, 2.5},
        ChoiceCase{"1e-5", true, HorizonChoice::Fixed, 1e-5}, ChoiceCase{"9e-6", false, HorizonChoice::Fixed, 0},
        ChoiceCase{"0", false, HorizonChoice::Fixed, 0}, ChoiceCase{"-3", false, HorizonChoice::Fixed, 0},
        ChoiceCase{"1e400", false, HorizonChoice::Fixed, 0}, ChoiceCase{"inf", false, HorizonChoice::Fixed, 0},
        ChoiceCase{"nan", false, HorizonChoice::Fixed, 0}, ChoiceCase{"12x", false, HorizonChoice::Fixed, 0},
        ChoiceCase{"Busy", false, HorizonChoice::Fixed, 0}, ChoiceCase{"", false, HorizonChoice::Fixed, 0}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) {
        std::string name;
        for (const char ch : std::string(info.param.text))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return "Case" + std::to_string(info.index) + "_" + name;
    });

TEST(LongestBusyPeriod, HandWorkedSets)
{
    // 10 + 10 + 12 = 32, then 52, 64 and 74, which holds: three jobs of the
    // first task, two of each other.
    EXPECT_EQ(LongestBusyPeriod(Channels({{30, 10}, {40, 10}, {50, 12}}).data(), 3), 74);
    // One task alone is busy for its computation time.
    EXPECT_EQ(LongestBusyPeriod(Channels({{10, 3}}).data(), 1), 3);
    // A utilisation above 1 never ends; a period below the smallest takes no
    // part.
    EXPECT_TRUE(std::isnan(LongestBusyPeriod(Channels({{4, 2}, {6, 4}}).data(), 2)));
    EXPECT_EQ(LongestBusyPeriod(Channels({{0, 5}, {10, 3}}).data(), 2), 3);
}

TEST(LongestBusyPeriod, IsAtLeastEveryTasksAnalysedBusyPeriod)
{
    const Channels set({{70, 26}, {100, 62}});
    const double busy = LongestBusyPeriod(set.data(), set.size());
    std::vector<double> completions;
    const RtaResult r = AnalyseResponseTime({{70, 26}, {100, 62}}, 1, &completions);
    ASSERT_EQ(r.outcome, RtaOutcome::Bounded);
    ASSERT_FALSE(completions.empty());
    EXPECT_GE(busy, completions.back());
    EXPECT_LT(busy, completions.back() + 70);
}

TEST(DecimalHyperperiod, HandWorkedSets)
{
    EXPECT_EQ(DecimalHyperperiod(Channels({{5, 1}, {8, 2}, {10, 3}, {20, 5}}).data(), 4), 40);
    EXPECT_DOUBLE_EQ(DecimalHyperperiod(Channels({{0.1, 0.01}, {0.25, 0.01}}).data(), 2), 0.5);
    EXPECT_EQ(DecimalHyperperiod(Channels({{2.5, 1}, {4, 1}}).data(), 2), 20);
    EXPECT_DOUBLE_EQ(DecimalHyperperiod(Channels({{12.345, 1}, {0.5, 0.1}}).data(), 2), 1234.5);
    // More decimals than nine, or a multiple past 2^53 units: none.
    EXPECT_TRUE(std::isnan(DecimalHyperperiod(Channels({{0.12345678901, 0.01}}).data(), 1)));
    EXPECT_TRUE(
        std::isnan(DecimalHyperperiod(Channels({{999983, 1}, {999979, 1}, {999961, 1}, {999959, 1}}).data(), 4)));
}

namespace {

// Processor 0 of the model with the tasks in period order, scheduled up to the
// choice.
struct ChosenSchedule {
    ChosenSchedule(const std::vector<std::pair<double, double>>& tasks, const char* choice, double deadline = 0)
    {
        for (const auto& t : tasks)
            model.AddTask(0, "T", 0, t.first, deadline, t.second, 0.0);
        EXPECT_TRUE(ParseHorizonChoice(choice, model.m_options.horizon));
        EXPECT_TRUE(model.Sort(0, SCHEDULE_BY_PERIOD));
        scheduled = model.Schedule(0);
    }
    RecordingUi ui;
    ScheduleModel model;
    bool scheduled = false;
};

} // namespace

TEST(ChosenHorizon, BusyReachesTheWorstJobOfALongBusyPeriod)
{
    // The second task's worst job is released at 400 and completes at 518.
    ChosenSchedule s({{70, 26}, {100, 62}}, "busy");
    ASSERT_TRUE(s.scheduled);
    const double horizon = s.model.Horizon(0);
    EXPECT_GE(horizon, 518);
    const std::vector<double>& completions = s.model.Screens().GetAt(0, 1)->JobCompletions();
    ASSERT_GE(completions.size(), 5u);
    EXPECT_EQ(completions[4], 518);
    double worst = 0;
    for (size_t q = 0; q < completions.size(); ++q)
        if (completions[q] <= horizon)
            worst = std::max(worst, completions[q] - 100.0 * q);
    EXPECT_EQ(worst, 118);
    EXPECT_TRUE(s.ui.messages.empty());
}

TEST(ChosenHorizon, EveryChoiceSetsTheTimeAxis)
{
    const std::vector<std::pair<double, double>> tasks = {{30, 10}, {40, 10}, {50, 12}};
    const struct {
        const char* choice;
        double horizon;
    } cases[] = {{"longest", 50}, {"busy", 74}, {"hyperperiod", 600}, {"123.5", 123.5}};
    for (const auto& c : cases) {
        ChosenSchedule s(tasks, c.choice);
        ASSERT_TRUE(s.scheduled) << c.choice;
        EXPECT_EQ(s.model.Horizon(0), c.horizon) << c.choice;
        EXPECT_EQ(s.model.Screens().GetAt(0, 0)->m_horizon, c.horizon) << c.choice;
    }
}

TEST(ChosenHorizon, ABusyPeriodThatNeverEndsIsRefusedWithAMessage)
{
    ChosenSchedule s({{4, 2}, {6, 4}}, "busy");
    EXPECT_FALSE(s.scheduled);
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_EQ(s.ui.messages[0].text.rfind("The busy period of this task set never ends", 0), 0u);
    for (int i = 0; i < s.model.GetTaskCount(0); ++i)
        EXPECT_EQ(s.model.Screens().GetAt(0, i)->GetEventCount(), 0);
}

TEST(ChosenHorizon, AHyperperiodPastTheBudgetIsRefusedByTheBudget)
{
    // Periods of 1 beside about 3e11: the budget names the figures.
    ChosenSchedule s({{1, 0.1}, {999983.1, 1}, {999979.3, 1}}, "hyperperiod");
    EXPECT_FALSE(s.scheduled);
    ASSERT_EQ(s.ui.messages.size(), 1u);
    EXPECT_EQ(s.ui.messages[0].text.rfind("The schedule of this task set is too large to compute.", 0), 0u)
        << s.ui.messages[0].text;
}
