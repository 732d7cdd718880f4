// What the chart shows of a schedule that is refused before any pass runs
// (the event budget, the time resolution): its rows for the tasks, and no
// range of times. What the user is told and that nothing is computed are
// the model's, in tests/robustness.
#include "RecordingUi.h"
#include "chart/ScheduleChart.h"
#include "model/EventBudget.h"
#include "robustness/RefusedTaskSets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Holds the event budget at its floor for one test, as the refusals are
// figured against it.
class FloorEventBudget {
public:
    FloorEventBudget() { SetScheduleEventBudget(SCHEDULE_MIN_EVENT_BUDGET); }
    ~FloorEventBudget() { SetScheduleEventBudget(0.0); }
};

class RefusedChart : public ::testing::TestWithParam<Refused> {};

} // namespace

TEST_P(RefusedChart, OnlyTheRowCountChanges)
{
    const Refused& c = GetParam();
    FloorEventBudget floor;
    RecordingUi ui;
    auto chart = std::make_unique<CScheduleChart>();
    for (size_t i = 0; i < c.tasks.size(); ++i)
        chart->AddTask(0, ("t" + std::to_string(i)).c_str(), c.tasks[i].priority, c.tasks[i].period, 0.0,
                       c.tasks[i].computation, 0.0);
    chart->m_TaskScreens.Sort(0, c.policy);
    EXPECT_FALSE(chart->Schedule(0, 0.0));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(chart->m_nYGrid, static_cast<int>(c.tasks.size())) << "only the row count changed";
    EXPECT_EQ(chart->m_DataScale[0].xmax, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedChart, ::testing::ValuesIn(RefusedTaskSets()),
                         [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

TEST(RefusedChart, TinyDurationsAtHugeTimesLeaveNoRangeOfTimes)
{
    RecordingUi ui;
    auto chart = std::make_unique<CScheduleChart>();
    for (size_t i = 0; i < kHugeTimes.size(); ++i)
        chart->AddTask(0, kHugeTimes[i].name, static_cast<int>(i), kHugeTimes[i].period, 0.0,
                       kHugeTimes[i].computation, 0.0);
    chart->m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD);
    EXPECT_FALSE(chart->Schedule(0, 0.0));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(chart->m_DataScale[0].xmax, 0.0);
    EXPECT_EQ(chart->m_nYGrid, static_cast<int>(kHugeTimes.size()));
}
