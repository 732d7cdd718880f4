// The time resolution check: a task set whose latest job release before the
// horizon lies where doubles are too far apart for its shortest duration is
// refused before any pass runs, as the event budget refuses; sets that the
// passes compute correctly are not touched.
#include "RecordingUi.h"
#include "RefusedTaskSets.h"
#include "RobustnessSupport.h"
#include "model/EventBudget.h"
#include "model/Schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A model with the tasks on the default processor, by period.
std::unique_ptr<ScheduleModel> ResolutionModel(const std::vector<ResolutionTask>& tasks)
{
    auto model = std::make_unique<ScheduleModel>();
    for (size_t i = 0; i < tasks.size(); ++i)
        model->AddTask(DEFAULT_PROCESSOR, tasks[i].name, static_cast<int>(i), tasks[i].period, 0.0,
                       tasks[i].computation, 0.0);
    model->Sort(DEFAULT_PROCESSOR, SCHEDULE_BY_PERIOD);
    return model;
}

TimeResolution ResolutionOf(const ScheduleModel& model, double horizon)
{
    std::vector<const CTaskChannel*> channels;
    for (int i = 0; i < model.GetTaskCount(DEFAULT_PROCESSOR); ++i)
        channels.push_back(&model.Channel(DEFAULT_PROCESSOR, i));
    return EstimateTimeResolution(channels.data(), static_cast<int>(channels.size()), horizon);
}

} // namespace

TEST(TimeResolution, TinyDurationsAtHugeTimesAreRefusedWithTheFigures)
{
    RecordingUi ui;
    auto model = ResolutionModel(kHugeTimes);
    EXPECT_FALSE(model->Schedule(DEFAULT_PROCESSOR));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "Chronalis");
    // a's last job before the horizon 1e20 is released at 9e19, where
    // doubles lie 2^14 apart; the shortest duration is a's 1e-6 (c's 1e-7
    // is lengthened to 1e-6 by the passes, and a comes first).
    EXPECT_EQ(ui.messages[0].text,
              "The times of this task set are too large for its shortest durations. Task a has a job released at "
              "9e+19, before the horizon of 1e+20; neighbouring times there lie 1.64e+04 apart, more than 1/8 of "
              "the computation time 1e-06 of task a, so the schedule cannot be computed exactly. The chart stays "
              "empty.");
    EXPECT_EQ(TotalEvents(*model), 0);
    EXPECT_TRUE(ui.debugLines.empty()) << "no pass ran";
    EXPECT_TRUE(std::isnan(model->Horizon(DEFAULT_PROCESSOR))) << "refused before any list was touched";
    // What the chart shows of the refusal: tests/chart/ScheduleRefusalTest.cpp.
}

struct ResolutionCase {
    const char* name;
    std::vector<ResolutionTask> tasks;
    double horizon;
    double latestRelease;
    double spacing;
    double shortestDuration;
    const char* shortestTask; // null: the tolerance
    bool fits;
};

std::ostream& operator<<(std::ostream& os, const ResolutionCase& c)
{
    return os << c.name;
}

class TimeResolutionTable : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(TimeResolutionTable, FindsTheFiguresAndDecides)
{
    const ResolutionCase& c = GetParam();
    auto model = ResolutionModel(c.tasks);
    const TimeResolution r = ResolutionOf(*model, c.horizon);
    EXPECT_EQ(r.latestRelease, c.latestRelease);
    EXPECT_EQ(r.spacing, c.spacing);
    EXPECT_EQ(r.shortestDuration, c.shortestDuration);
    if (c.shortestTask) {
        ASSERT_GE(r.shortestChannel, 0);
        EXPECT_STREQ(model->Channel(DEFAULT_PROCESSOR, r.shortestChannel).m_name.GetString(), c.shortestTask);
    } else {
        EXPECT_EQ(r.shortestChannel, -1);
    }
    EXPECT_EQ(r.Fits(), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimeResolutionTable,
    ::testing::Values(
        ResolutionCase{"HugeTimes", kHugeTimes, 1e20, 9e19, 16384.0, 1e-6, "a", false},
        // The same at small scale: 90 is where doubles lie 2^-46 apart.
        ResolutionCase{
            "SmallTimes", {{"a", 30, 1e-6}, {"b", 50, 20}, {"c", 100, 1e-7}}, 100, 90, 0x1p-46, 1e-6, "a", true},
        // The shortest computation time names its task.
        ResolutionCase{"ShortestNamed",
                       {{"a", 3e19, 1}, {"b", 5e19, 2e-6}, {"c", 1e20, 3}},
                       1e20,
                       9e19,
                       16384.0,
                       2e-6,
                       "b",
                       false},
        // One job before the horizon, at 0: a huge horizon alone is fine.
        ResolutionCase{"OneJobOfAHugePeriod", {{"big", 1e308, 1}}, 1e308, 0.0, 0x1p-1074, 1e-5, nullptr, true},
        // Whole computation times, but the tolerance of the comparisons is
        // below the spacing at 8e10 (2^-16).
        ResolutionCase{
            "ToleranceBelowTheSpacing", {{"a", 4e10, 1}, {"b", 1e11, 1}}, 1e11, 8e10, 0x1p-16, 1e-5, nullptr, false},
        // At 2^32 doubles lie 2^-20 apart, less than 1/8 of 1e-5; at 2^33
        // 2^-19, more.
        ResolutionCase{
            "JustFine", {{"a", 0x1p32, 1}, {"b", 0x1p33, 1}}, 0x1p33, 0x1p32, 0x1p-20, 1e-5, nullptr, true},
        ResolutionCase{
            "JustTooCoarse", {{"a", 0x1p33, 1}, {"b", 0x1p34, 1}}, 0x1p34, 0x1p33, 0x1p-19, 1e-5, nullptr, false},
        // A computation time of 0 is lengthened to 1e-6 by the passes.
        ResolutionCase{"ZeroComputation", {{"a", 1e6, 0}, {"b", 3e6, 1}}, 3e6, 2e6, 0x1p-32, 1e-6, "a", true},
        // A task whose period is below the smallest takes no part.
        ResolutionCase{"UnusablePeriodIgnored",
                       {{"tiny", 1e-308, 1e-300}, {"b", 10, 1}},
                       10,
                       0.0,
                       0x1p-1074,
                       1e-5,
                       nullptr,
                       true}),
    [](const ::testing::TestParamInfo<ResolutionCase>& info) { return std::string(info.param.name); });
