// The chart's Schedule forwards the schedule to the model service: the same
// task set gives the same lists and horizon on the chart and in the model
// alone, and the chart adds its own rows, data ranges, legend and title.
#include "chart/ChartScheduleTarget.h"
#include "model/Schedule.h"

#include "CaseName.h"
#include "RecordingUi.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace {

struct ForwardingCase {
    const char* name;
    std::vector<std::pair<double, double>> tasks; // period, computation
    int policy;
    HorizonChoice horizon;
};

std::list<TaskInfo> ForwardedTasks(const ForwardingCase& c)
{
    std::list<TaskInfo> tasks;
    int id = 0;
    for (const auto& [period, computation] : c.tasks) {
        TaskInfo t;
        t.id = ++id;
        t.name = "T" + std::to_string(id);
        t.period = period;
        t.computation = computation;
        t.priority = 10 - id;
        tasks.push_back(t);
    }
    return tasks;
}

class ScheduleForwarding : public ::testing::TestWithParam<ForwardingCase> {};

} // namespace

TEST_P(ScheduleForwarding, GivesTheListsOfTheModelService)
{
    RecordingUi ui;
    ScheduleModel model;
    model.m_options.horizon = GetParam().horizon;
    ASSERT_TRUE(ScheduleTaskList(model, ForwardedTasks(GetParam()), DEFAULT_PROCESSOR, GetParam().policy));

    CScheduleChart chart;
    chart.m_horizonChoice = GetParam().horizon;
    chart.ShowLegend(false);
    ChartScheduleTarget target(chart);
    ASSERT_TRUE(ScheduleTaskList(target, ForwardedTasks(GetParam()), DEFAULT_PROCESSOR, GetParam().policy));

    const int n = model.GetTaskCount(DEFAULT_PROCESSOR);
    ASSERT_EQ(chart.GetTaskCount(DEFAULT_PROCESSOR), n);
    EXPECT_EQ(chart.m_DataScale[DEFAULT_PROCESSOR].xmax, model.Horizon(DEFAULT_PROCESSOR));
    EXPECT_EQ(chart.m_DataScale[DEFAULT_PROCESSOR].ymax, 30.0 * n);
    EXPECT_EQ(chart.m_nYGrid, n);
    EXPECT_TRUE(chart.m_bLegend);
    for (int i = 0; i < n; ++i) {
        const CTaskChannel& a = model.Channel(DEFAULT_PROCESSOR, i);
        const CTaskChannel& b = *chart.m_TaskScreens.GetAt(DEFAULT_PROCESSOR, i);
        EXPECT_STREQ(a.m_name.GetString(), b.m_name.GetString());
        ASSERT_EQ(a.GetEventCount(), b.GetEventCount()) << i;
        for (int k = 0; k < a.GetEventCount(); ++k) {
            EXPECT_EQ(a.GetEvent(k).kind, b.GetEvent(k).kind) << i << " " << k;
            EXPECT_EQ(a.GetEvent(k).time, b.GetEvent(k).time) << i << " " << k;
        }
    }
    EXPECT_TRUE(ui.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleForwarding,
    ::testing::Values(ForwardingCase{"two_tasks", {{5, 2}, {10, 3}}, SCHEDULE_BY_PERIOD, {}},
                      ForwardingCase{"overloaded_by_priority", {{4, 2}, {6, 3}, {9, 2}}, SCHEDULE_BY_PRIORITY, {}},
                      ForwardingCase{"hyperperiod",
                                     {{4, 1}, {6, 2}, {10, 1}},
                                     SCHEDULE_BY_DEADLINE,
                                     {HorizonChoice::Hyperperiod, 0}},
                      ForwardingCase{"fixed", {{3, 1}, {7, 2}}, SCHEDULE_BY_PERIOD, {HorizonChoice::Fixed, 50}}),
    [](const auto& info) { return CaseName(info.index, info.param.name); });

TEST(ScheduleForwarding, ARefusalLeavesTheScaleAndTheLegendAlone)
{
    RecordingUi ui;
    CScheduleChart chart;
    chart.m_horizonChoice = {HorizonChoice::BusyPeriod, 0};
    chart.ShowLegend(false);
    ChartScheduleTarget target(chart);
    EXPECT_FALSE(ScheduleTaskList(target, ForwardedTasks({"overloaded", {{5, 4}, {10, 4}}, 1, {}})));
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(chart.m_nYGrid, 2);
    EXPECT_EQ(chart.m_DataScale[DEFAULT_PROCESSOR].xmax, 0.0);
    EXPECT_FALSE(chart.m_bLegend);
}

// ---------------------------------------------------------------------------
// The chart's own effects of Schedule

struct HorizonCase {
    std::vector<double> periods;
    double horizon;
};

class HorizonTable : public ::testing::TestWithParam<HorizonCase> {};

TEST_P(HorizonTable, IsTheLongestPeriod)
{
    RecordingUi ui;
    CScheduleChart chart;
    for (double p : GetParam().periods)
        chart.AddTask(0, "t", 0, p, 0, 0.1, 0);
    chart.m_TaskScreens.Sort(0, 1);
    ASSERT_TRUE(chart.Schedule(0, 0.0));
    EXPECT_EQ(chart.m_DataScale[0].xmin, 0);
    EXPECT_EQ(chart.m_DataScale[0].xmax, GetParam().horizon);
    EXPECT_EQ(chart.m_DataScale[0].ymin, 0);
    EXPECT_EQ(chart.m_DataScale[0].ymax, 30.0 * GetParam().periods.size());
    for (int i = 0; i < chart.GetTaskCount(0); ++i)
        EXPECT_EQ(chart.m_TaskScreens.GetAt(0, i)->m_horizon, GetParam().horizon);
    EXPECT_TRUE(ui.assertions.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HorizonTable,
                         ::testing::Values(HorizonCase{{5, 10}, 10}, HorizonCase{{3, 7, 400}, 400},
                                           HorizonCase{{10}, 10}, HorizonCase{{0.5, 0.25}, 0.5}),
                         [](const auto& info) {
                             std::string periods;
                             for (double p : info.param.periods)
                                 periods += ::testing::PrintToString(p) + " ";
                             return CaseName(info.index, periods);
                         });

TEST(Schedule, NoTasksReturnsFalseAndOnlySetsTheRowCount)
{
    RecordingUi ui;
    CScheduleChart chart;
    chart.SetYGrid(7);
    EXPECT_FALSE(chart.Schedule(0, 0.0));
    EXPECT_EQ(chart.m_nYGrid, 0);
    EXPECT_TRUE(ui.debugLines.empty());
}

TEST(Schedule, WritesTheThreeProgressLinesInOrder)
{
    RecordingUi ui;
    CScheduleChart chart;
    chart.AddTask(0, "a", 0, 5, 0, 1, 0.0);
    chart.AddTask(0, "b", 0, 10, 0, 2, 0.0);
    chart.m_TaskScreens.Sort(0, 1);
    chart.ShowLegend(false);
    ASSERT_TRUE(chart.Schedule(0, 0.0));
    EXPECT_EQ(ui.debugLines,
              (std::vector<std::string>{"SetPeriodicEvents() is done.\r\n", "SetPreemptionEvents() is done.\r\n",
                                        "SetCompleteEvent() is done. \r\n"}));
    EXPECT_TRUE(chart.m_bLegend);
    EXPECT_EQ(chart.m_nYGrid, 2);
}
