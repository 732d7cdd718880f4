// The model service without a chart: the steps from a task list to a
// processor's schedule, the seam for another scheduler, processors other
// than the default, refusals and stops.
#include "model/FixedPriorityScheduler.h"
#include "model/Schedule.h"

#include "CaseName.h"
#include "RecordingUi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>
#include <vector>

namespace {

std::list<TaskInfo> ServiceTasks(const std::vector<std::pair<double, double>>& periodAndComputation)
{
    std::list<TaskInfo> tasks;
    int id = 0;
    for (const auto& [period, computation] : periodAndComputation) {
        TaskInfo t;
        t.id = ++id;
        t.name = "T" + std::to_string(id);
        t.period = period;
        t.computation = computation;
        tasks.push_back(t);
    }
    return tasks;
}

std::vector<std::pair<int, double>> ServiceEvents(const CTaskChannel& c)
{
    std::vector<std::pair<int, double>> events;
    for (int i = 0; i < c.GetEventCount(); ++i)
        events.emplace_back(c.GetEvent(i).kind, c.GetEvent(i).time);
    return events;
}

// A scheduler that records what the service asks of it: the horizon is the
// one it is told to plan, or NaN; Compute puts one event per channel.
class RecordingScheduler : public Scheduler {
public:
    double PlanHorizon(CTaskChannel* const* c, int n, const ScheduleOptions& options) override
    {
        plannedChannels = n;
        plannedOptions = options;
        firstPeriod = n > 0 ? c[0]->m_period : 0.0;
        return horizon;
    }
    bool Compute(CTaskChannel* const* c, int n, double H, CancelToken& cancel) override
    {
        computedHorizon = H;
        ++computeCalls;
        if (stop) {
            cancel.RequestStop();
            return false;
        }
        for (int i = 0; i < n; ++i)
            c[i]->AddEvent(H, RELEASE);
        return true;
    }

    double horizon = 7.0;
    bool stop = false;
    int plannedChannels = -1;
    ScheduleOptions plannedOptions;
    double firstPeriod = 0.0;
    double computedHorizon = 0.0;
    int computeCalls = 0;
};

} // namespace

int CountOfKind(const CTaskChannel& c, int kind)
{
    int count = 0;
    for (const auto& event : ServiceEvents(c))
        count += event.first == kind ? 1 : 0;
    return count;
}

TEST(ScheduleService, HandsTheSortedChannelsAndTheOptionsToTheScheduler)
{
    RecordingUi ui;
    RecordingScheduler scheduler;
    ScheduleModel model(scheduler);
    model.m_options.horizon.kind = HorizonChoice::Fixed;
    model.m_options.horizon.time = 30;
    model.m_options.horizonHint = 4;
    ASSERT_TRUE(ScheduleTaskList(model, ServiceTasks({{10, 3}, {5, 2}, {20, 1}})));
    EXPECT_EQ(scheduler.plannedChannels, 3);
    EXPECT_EQ(scheduler.firstPeriod, 5); // sorted by period before the plan
    EXPECT_EQ(scheduler.plannedOptions.horizon, model.m_options.horizon);
    EXPECT_EQ(scheduler.plannedOptions.horizonHint, 4);
    EXPECT_EQ(scheduler.computedHorizon, 7);
    EXPECT_EQ(model.Horizon(DEFAULT_PROCESSOR), 7);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ServiceEvents(model.Channel(DEFAULT_PROCESSOR, i)),
                  (std::vector<std::pair<int, double>>{{RELEASE, 7}}));
    EXPECT_EQ(ui.computationsStarted, 1);
    EXPECT_EQ(ui.computationsEnded, 1);
}

TEST(ScheduleService, ARefusedHorizonComputesNothing)
{
    RecordingUi ui;
    RecordingScheduler scheduler;
    scheduler.horizon = std::nan("");
    ScheduleModel model(scheduler);
    EXPECT_FALSE(ScheduleTaskList(model, ServiceTasks({{5, 1}})));
    EXPECT_EQ(scheduler.computeCalls, 0);
    EXPECT_TRUE(std::isnan(model.Horizon(DEFAULT_PROCESSOR)));
    EXPECT_FALSE(model.Scheduled(DEFAULT_PROCESSOR));
    EXPECT_EQ(model.Report(DEFAULT_PROCESSOR).horizon, 0.0);
    EXPECT_EQ(ui.computationsStarted, 0);
}

TEST(ScheduleService, AStoppedComputationTellsTheUser)
{
    RecordingUi ui;
    RecordingScheduler scheduler;
    scheduler.stop = true;
    ScheduleModel model(scheduler);
    EXPECT_FALSE(ScheduleTaskList(model, ServiceTasks({{5, 1}})));
    EXPECT_FALSE(model.Scheduled(DEFAULT_PROCESSOR));
    EXPECT_EQ(ui.messages, (std::vector<RecordingUi::Message>{{ScheduleStoppedText(), AppTitle()}}));
    EXPECT_EQ(ui.computationsEnded, 1);
}

TEST(ScheduleService, AnEmptyListSchedulesNothing)
{
    RecordingUi ui;
    RecordingScheduler scheduler;
    ScheduleModel model(scheduler);
    EXPECT_FALSE(ScheduleTaskList(model, {}));
    EXPECT_EQ(scheduler.plannedChannels, -1);
    EXPECT_EQ(model.Screens().GetProcessorCount(), 0);
}

TEST(ScheduleService, SchedulesEachProcessorApart)
{
    RecordingUi ui;
    ScheduleModel model;
    ASSERT_TRUE(ScheduleTaskList(model, ServiceTasks({{5, 2}, {10, 3}}), 0));
    const std::vector<std::pair<int, double>> before = ServiceEvents(model.Channel(0, 1));
    ASSERT_TRUE(ScheduleTaskList(model, ServiceTasks({{6, 1}, {4, 1}}), 1, SCHEDULE_BY_PERIOD));
    EXPECT_EQ(model.Horizon(0), 10);
    EXPECT_EQ(model.Horizon(1), 6);
    EXPECT_EQ(model.Channel(1, 0).m_period, 4);
    EXPECT_EQ(model.Channel(1, 0).m_horizon, 6);
    EXPECT_EQ(ServiceEvents(model.Channel(0, 1)), before);
    EXPECT_EQ(CountOfKind(model.Channel(1, 0), RELEASE), 2); // 0 and 4
    EXPECT_TRUE(ui.messages.empty());
}

// The fixed-priority scheduler is the default and keeps to the horizon the
// user chose, or refuses with the reason.
struct ServiceHorizonCase {
    const char* name;
    HorizonChoice choice;
    std::vector<std::pair<double, double>> tasks;
    double horizon; // NaN: refused with one message
};

class ServiceHorizon : public ::testing::TestWithParam<ServiceHorizonCase> {};

TEST_P(ServiceHorizon, IsTheChosenOneOrARefusal)
{
    RecordingUi ui;
    ScheduleModel model;
    model.m_options.horizon = GetParam().choice;
    const bool scheduled = ScheduleTaskList(model, ServiceTasks(GetParam().tasks));
    const double expected = GetParam().horizon;
    if (std::isnan(expected)) {
        EXPECT_FALSE(scheduled);
        EXPECT_TRUE(std::isnan(model.Horizon(DEFAULT_PROCESSOR)));
        EXPECT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(model.Channel(DEFAULT_PROCESSOR, 0).GetEventCount(), 0);
        return;
    }
    ASSERT_TRUE(scheduled);
    EXPECT_EQ(model.Horizon(DEFAULT_PROCESSOR), expected);
    for (int i = 0; i < model.GetTaskCount(DEFAULT_PROCESSOR); ++i)
        EXPECT_EQ(model.Channel(DEFAULT_PROCESSOR, i).m_horizon, expected);
    const ScheduleReport report = model.Report(DEFAULT_PROCESSOR);
    EXPECT_EQ(report.horizon, expected);
    ASSERT_EQ(report.rows.size(), GetParam().tasks.size());
    EXPECT_EQ(report.rows[0].jobs, CountOfKind(model.Channel(DEFAULT_PROCESSOR, 0), RELEASE));
    EXPECT_TRUE(ui.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceHorizon,
    ::testing::Values(ServiceHorizonCase{"longest", {}, {{5, 2}, {10, 3}}, 10},
                      ServiceHorizonCase{"fixed", {HorizonChoice::Fixed, 25}, {{5, 2}, {10, 3}}, 25},
                      ServiceHorizonCase{"hyperperiod", {HorizonChoice::Hyperperiod, 0}, {{4, 1}, {6, 1}}, 12},
                      ServiceHorizonCase{
                          "busy_overloaded", {HorizonChoice::BusyPeriod, 0}, {{5, 4}, {10, 4}}, std::nan("")}),
    [](const auto& info) { return CaseName(info.index, info.param.name); });
