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
