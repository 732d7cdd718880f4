// Priority order, horizons and the whole schedule of a processor.
#include "CaseName.h"
#include "ModelTestSupport.h"
#include "RecordingUi.h"
#include "model/FixedPriorityScheduler.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

std::vector<double> OrderOf(ScheduleModel& model, double CTaskChannel::*key)
{
    std::vector<double> order;
    for (int i = 0; i < model.GetTaskCount(0); ++i)
        order.push_back(model.Screens().GetAt(0, i)->*key);
    return order;
}

std::vector<std::string> NamesOf(ScheduleModel& model)
{
    std::vector<std::string> names;
    for (int i = 0; i < model.GetTaskCount(0); ++i)
        names.push_back(model.Screens().GetAt(0, i)->m_name.GetString());
    return names;
}

} // namespace

TEST(Sort, ByPeriodShortestFirst)
{
    ScheduleModel model;
    AddTasks(model, {{"a", 10, 0, 1, 0}, {"b", 5, 0, 1, 0}, {"c", 20, 0, 1, 0}});
    EXPECT_TRUE(model.Sort(0, SCHEDULE_BY_PERIOD));
    EXPECT_EQ(OrderOf(model, &CTaskChannel::m_period), (std::vector<double>{5, 10, 20}));
}

TEST(Sort, EqualKeysAreNotKeptInOrder)
{
    ScheduleModel model;
    AddTasks(model, {{"first", 5, 0, 1, 0}, {"second", 5, 0, 1, 0}, {"three", 3, 0, 1, 0}});
    model.Sort(0, SCHEDULE_BY_PERIOD);
    EXPECT_EQ(NamesOf(model), (std::vector<std::string>{"three", "second", "first"}));
}

// Two tasks with the same key stay where they are under every policy: the
// exchange sort swaps only on a strictly larger key.
TEST(Sort, TwoEqualKeysStayInPlace)
{
    const std::pair<SchedulingPolicy, std::vector<TaskSpec>> cases[] = {
        {SCHEDULE_BY_PERIOD, {{"first", 5, 0, 1, 0}, {"second", 5, 0, 1, 0}}},
        {SCHEDULE_BY_DEADLINE, {{"first", 9, 5, 1, 0}, {"second", 7, 5, 1, 0}}},
        {SCHEDULE_BY_PRIORITY, {{"first", 9, 0, 1, 5}, {"second", 7, 0, 1, 5}}},
    };
    for (const auto& [policy, tasks] : cases) {
        ScheduleModel model;
        AddTasks(model, tasks);
        EXPECT_TRUE(model.Sort(0, policy));
        EXPECT_EQ(NamesOf(model), (std::vector<std::string>{"first", "second"})) << "policy " << policy;
    }
}

TEST(Sort, ByDeadlineAfterZeroBecomesThePeriod)
{
    ScheduleModel model;
    AddTasks(model, {{"zero", 8, 0, 1, 0}, {"three", 6, 3, 1, 0}});
    model.Sort(0, SCHEDULE_BY_DEADLINE);
    EXPECT_EQ(NamesOf(model), (std::vector<std::string>{"three", "zero"}));
    EXPECT_EQ(model.Screens().GetAt(0, 1)->m_deadline, 8);
}

TEST(Sort, TinyDeadlinesAreReplacedNegativeOnesSortFirst)
{
    ScheduleModel model;
    AddTasks(model, {{"tiny", 8, -5e-7, 1, 0}, {"neg", 6, -3, 1, 0}, {"five", 4, 5, 1, 0}});
    model.Sort(0, SCHEDULE_BY_DEADLINE);
    EXPECT_EQ(NamesOf(model), (std::vector<std::string>{"neg", "five", "tiny"}));
    EXPECT_EQ(model.Screens().GetAt(0, 2)->m_deadline, 8);
    EXPECT_EQ(model.Screens().GetAt(0, 0)->m_deadline, -3);
}

TEST(Sort, ByPriorityLargestFirst)
{
    ScheduleModel model;
    AddTasks(model, {{"a", 1, 0, 1, 1}, {"b", 1, 0, 1, 7}, {"c", 1, 0, 1, 4}});
    model.Sort(0, SCHEDULE_BY_PRIORITY);
    EXPECT_EQ(NamesOf(model), (std::vector<std::string>{"b", "c", "a"}));
}

TEST(Sort, UnknownPolicyShowsTheMessageOnlyWithTwoChannels)
{
    RecordingUi ui;
    ScheduleModel one;
    AddTasks(one, {{"a", 3, 0, 1, 0}});
    EXPECT_TRUE(one.Sort(0, 3));
    EXPECT_TRUE(ui.messages.empty());

    ScheduleModel two;
    AddTasks(two, {{"a", 3, 0, 1, 0}, {"b", 2, 0, 1, 0}});
    EXPECT_FALSE(two.Sort(0, 3));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "CTaskScreenArray::Sort(int pindex, int scheduling_policy) is wrong.");
    EXPECT_EQ(ui.messages[0].caption, "Chronalis");
    EXPECT_EQ(NamesOf(two), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(two.Screens().GetAt(0, 0)->m_deadline, 3); // substituted before the policy check
}

TEST(ScreenArray, ProcessorsAreCreatedDenselyAndUnknownOnesAreEmpty)
{
    ScheduleModel model;
    EXPECT_EQ(model.AddTask(0, "a", 0, 1, 0, 1, 0), 1);
    EXPECT_EQ(model.AddTask(0, "b", 0, 1, 0, 1, 0), 2);
    EXPECT_EQ(model.AddTask(1, "c", 0, 1, 0, 1, 0), 1);
    EXPECT_EQ(model.GetTaskCount(0), 2);
    EXPECT_EQ(model.GetTaskCount(1), 1);
    EXPECT_EQ(model.GetTaskCount(5), 0);
    EXPECT_TRUE(model.Sort(5, 1));
}

TEST(AddTask, StoresEveryParameterAndTheCapacity)
{
    ScheduleModel model;
    model.AddTask(0, "Sensor", 5, 10, 7, 2, 0.5);
    const CTaskChannel* c = model.Screens().GetAt(0, 0);
    EXPECT_STREQ(c->m_name.GetString(), "Sensor");
    EXPECT_EQ(c->m_priority, 5);
    EXPECT_EQ(c->m_period, 10);
    EXPECT_EQ(c->m_deadline, 7);
    EXPECT_EQ(c->m_computation, 2);
    EXPECT_EQ(c->m_start, 0.5);
    EXPECT_EQ(c->GetEventCapacity(), 400u);
    EXPECT_EQ(c->GetEventGrowBy(), 400u);
}

// ---------------------------------------------------------------------------
// Horizon and driver

TEST(Schedule, TwoTaskExample)
{
    // A: period 5, computation 2; B: period 10, computation 3; horizon 10.
    RecordingUi ui;
    ScheduleModel model;
    AddTasks(model, {{"B", 10, 0, 3, 0}, {"A", 5, 0, 2, 0}});
    model.Sort(0, 1);
    ASSERT_TRUE(model.Schedule(0));
    const CTaskChannel& a = *model.Screens().GetAt(0, 0);
    const CTaskChannel& b = *model.Screens().GetAt(0, 1);
    ASSERT_STREQ(a.m_name.GetString(), "A");

    EXPECT_EQ(TimesOfKind(a, COMPLETE), (std::vector<double>{2, 7, 12}));
    EXPECT_TRUE(TimesOfKind(a, PREEMPTED).empty());
    EXPECT_EQ(TimesOfKind(b, PREEMPTED), (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(TimesOfKind(b, RESUME), (std::vector<double>{2, 7, 12}));
    EXPECT_EQ(TimesOfKind(b, COMPLETE), (std::vector<double>{5, 15}));

    KindTimes expectedA = {{RELEASE, 0},  {START, 0},  {COMPLETE, 2},  {DEADLINE, 5},
                           {RELEASE, 5},  {START, 5},  {COMPLETE, 7},  {DEADLINE, 10},
                           {RELEASE, 10}, {START, 10}, {COMPLETE, 12}, {DEADLINE, 15}};
    EXPECT_EQ(EventsOf(a), expectedA);
    // COMPLETE and PREEMPTED at 5, and START and PREEMPTED at 10, are pairs the
    // event order leaves open: the exchange sorts of the passes settle them.
    KindTimes expectedB = {{RELEASE, 0},  {START, 0},   {PREEMPTED, 0}, {RESUME, 2},   {PREEMPTED, 5},
                           {COMPLETE, 5}, {RESUME, 7},  {DEADLINE, 10}, {RELEASE, 10}, {PREEMPTED, 10},
                           {START, 10},   {RESUME, 12}, {COMPLETE, 15}, {DEADLINE, 20}};
    EXPECT_EQ(EventsOf(b), expectedB);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(Schedule, HighestPriorityCompletesAtReleasePlusComputation)
{
    ScheduleModel model;
    AddTasks(model, {{"hi", 4, 0, 1.5, 0}, {"lo", 12, 0, 1, 0}});
    model.Sort(0, 1);
    model.Schedule(0);
    const CTaskChannel& hi = *model.Screens().GetAt(0, 0);
    EXPECT_EQ(TimesOfKind(hi, COMPLETE), (std::vector<double>{1.5, 5.5, 9.5, 13.5}));
    EXPECT_TRUE(TimesOfKind(hi, PREEMPTED).empty());
}

TEST(Schedule, AfterEveryPassNoLaterEventPrecedesAnEarlierOne)
{
    ScheduleModel model;
    AddTasks(model, {{"a", 3, 0, 1, 0}, {"b", 4.5, 0, 1.2, 0}, {"c", 7, 5, 1.7, 0}, {"d", 11, 0, 0.9, 0}});
    model.Sort(0, 1);
    RecordingUi ui;
    model.Schedule(0);
    for (int k = 0; k < model.GetTaskCount(0); ++k) {
        const CTaskChannel& c = *model.Screens().GetAt(0, k);
        for (int i = 0; i + 1 < c.GetEventCount(); ++i)
            ASSERT_FALSE(EventPrecedes(c.GetEvent(i + 1), c.GetEvent(i))) << k << " @ " << i;
    }
}

// ---------------------------------------------------------------------------
// Periods that cannot be stepped through

TEST(Schedule, ZeroAndNegativePeriodsTakeNoPartAndEveryPassEnds)
{
    RecordingUi ui;
    ScheduleModel model;
    AddTasks(model, {{"zero", 0, 0, 1, 0}, {"neg", -4, 0, 1, 0}, {"ok", 5, 0, 1, 0}});
    model.Sort(0, 1);
    ASSERT_TRUE(model.Schedule(0));
    EXPECT_EQ(model.Horizon(0), 5);
    EXPECT_EQ(model.Screens().GetAt(0, 0)->GetEventCount(), 0); // neg
    EXPECT_EQ(model.Screens().GetAt(0, 1)->GetEventCount(), 0); // zero
    const CTaskChannel& ok = *model.Screens().GetAt(0, 2);
    EXPECT_EQ(TimesOfKind(ok, COMPLETE), (std::vector<double>{1, 6}));
    EXPECT_TRUE(TimesOfKind(ok, PREEMPTED).empty());
}

TEST(Schedule, OnlyUnusablePeriodsGiveAnEmptySchedule)
{
    RecordingUi ui;
    for (double period : {0.0, -3.0, 5e-6}) {
        ScheduleModel model;
        AddTasks(model, {{"a", period, 0, 1, 0}, {"b", period, 0, 1, 0}});
        model.Sort(0, 1);
        EXPECT_TRUE(model.Schedule(0));
        EXPECT_EQ(model.Screens().GetAt(0, 0)->GetEventCount(), 0);
        EXPECT_EQ(model.Screens().GetAt(0, 1)->GetEventCount(), 0);
    }
}

TEST(Lcm, OfIntegerPeriods)
{
    const int a[] = {4, 6, 10};
    EXPECT_EQ(LcmOfPeriods(a, 3), 60);
    const int b[] = {40, 60, 70};
    EXPECT_EQ(LcmOfPeriods(b, 3), 120);
    const int one[] = {9};
    EXPECT_EQ(LcmOfPeriods(one, 1), 9);
    EXPECT_EQ(Lcm(4, 6), 12);
    EXPECT_EQ(Lcm(3, 9), 9);
    EXPECT_EQ(LcmStep(4, 12, 6), 12);
}

TEST(Lcm, ZeroAndNegativeValuesDoNotDivideByZeroOrRunAway)
{
    const int zeros[] = {0, 0, 0};
    EXPECT_EQ(LcmOfPeriods(zeros, 3), 0);
    const int negatives[] = {-3, -5};
    EXPECT_EQ(LcmOfPeriods(negatives, 2), -5);
    EXPECT_EQ(Lcm(0, 7), 7);
    EXPECT_EQ(Lcm(-3, 7), 7);
}
