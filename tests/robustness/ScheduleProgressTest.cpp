// The progress the schedule passes report: the stages in order, the events
// done rising to the estimate, reports at job granularity only every so
// often, and a stop asked for from a report.
#include "RobustnessSupport.h"

#include "model/EventBudget.h"
#include "model/FixedPriorityScheduler.h"
#include "model/Schedule.h"
#include "model/ScheduleProgress.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Thirty tasks of periods 3 to 61 with short computations, in priority order.
std::unique_ptr<ScheduleModel> ThirtyTasks()
{
    auto model = std::make_unique<ScheduleModel>();
    std::string text = "CPU\n";
    for (int i = 0; i < 30; ++i)
        text += std::to_string(i + 1) + " T" + std::to_string(i) + " " + std::to_string(3 + 2 * i) + " 0 0.05 0 0\n";
    std::list<TaskInfo> tasks;
    ReadTaskText(text, tasks);
    for (const TaskInfo& t : tasks)
        model->AddTask(DEFAULT_PROCESSOR, t);
    model->Sort(DEFAULT_PROCESSOR, SCHEDULE_BY_PERIOD);
    return model;
}

int StageIndex(const std::string& stage)
{
    for (int pass = 0; pass < 3; ++pass)
        if (stage == SchedulePassStage(pass))
            return pass;
    return -1;
}

class CountingProgress : public ScheduleProgress {
public:
    int reports = 0;

protected:
    void Report() override { ++reports; }
};

} // namespace

TEST(ScheduleProgress, ReportsOnlyEveryJobsPerReportJobs)
{
    CountingProgress progress;
    for (int job = 1; job <= 10 * ScheduleProgress::JOBS_PER_REPORT + 5; ++job) {
        progress.JobDone();
        EXPECT_EQ(progress.reports, job / ScheduleProgress::JOBS_PER_REPORT) << job;
    }
    // A new count applies from the next report on; never below one job.
    CountingProgress changed;
    changed.SetJobsPerReport(0);
    for (int job = 1; job <= ScheduleProgress::JOBS_PER_REPORT; ++job)
        changed.JobDone();
    EXPECT_EQ(changed.reports, 1);
    changed.JobDone();
    changed.JobDone();
    EXPECT_EQ(changed.reports, 3);
    changed.SetJobsPerReport(5);
    changed.JobDone(); // the one job counted down before the change
    EXPECT_EQ(changed.reports, 4);
    for (int job = 0; job < 4; ++job)
        changed.JobDone();
    EXPECT_EQ(changed.reports, 4);
    changed.JobDone();
    EXPECT_EQ(changed.reports, 5);
}

TEST(ScheduleProgress, StagesComeInOrderAndTheEventsRiseToTheEstimate)
{
    RecordingUi ui;
    auto model = ThirtyTasks();
    std::vector<CTaskChannel*> c = ChannelsOf(*model);
    const int n = static_cast<int>(c.size());
    const double H = 120;
    const double estimate = EstimateScheduleWork(c.data(), n, H).events;
    CancelToken cancel;
    ASSERT_TRUE(RunSchedulePasses(c.data(), n, H, &cancel));

    double events = 0;
    for (const CTaskChannel* channel : c)
        events += channel->GetEventCount();
    ASSERT_GT(events, 0);
    EXPECT_LE(events, estimate);

    // A report as each pass begins and one at the end, at least.
    ASSERT_GE(ui.progress.size(), 4u);
    EXPECT_EQ(ui.progress.front().stage, SchedulePassStage(0));
    EXPECT_EQ(ui.progress.front().done, 0);
    EXPECT_EQ(ui.progress.back().stage, SchedulePassStage(2));
    EXPECT_EQ(ui.progress.back().done, estimate);
    int stage = 0;
    double done = 0;
    for (const RecordingUi::Progress& p : ui.progress) {
        EXPECT_EQ(p.total, estimate);
        EXPECT_GE(StageIndex(p.stage), stage) << p.stage;
        EXPECT_GE(p.done, done);
        EXPECT_LE(p.done, p.total);
        stage = StageIndex(p.stage);
        done = p.done;
    }
    // The preemption pass begins once the periodic events are all there:
    // three per job.
    for (const RecordingUi::Progress& p : ui.progress)
        if (p.stage == SchedulePassStage(1)) {
            double jobs = 0;
            for (const CTaskChannel* channel : c)
                jobs += channel->JobCompletions().size();
            EXPECT_EQ(p.done, 3 * jobs);
            break;
        }
}

// The user asks to stop from a report: the passes end, every list is empty
// and nothing more is reported; through the model service, the message
// says so.
TEST(ScheduleProgress, AStopFromAReportEndsThePasses)
{
    for (size_t stopAt : {1u, 2u, 3u}) {
        RecordingUi ui;
        ui.stopAtProgress = stopAt;
        auto model = ThirtyTasks();
        std::vector<CTaskChannel*> c = ChannelsOf(*model);
        CancelToken cancel;
        EXPECT_FALSE(RunSchedulePasses(c.data(), static_cast<int>(c.size()), 120, &cancel)) << stopAt;
        EXPECT_TRUE(cancel.StopRequested());
        EXPECT_EQ(ui.progress.size(), stopAt);
        for (const CTaskChannel* channel : c)
            EXPECT_EQ(channel->GetEventCount(), 0) << stopAt;
    }
    RecordingUi ui;
    ui.stopAtProgress = 2;
    auto model = ThirtyTasks();
    EXPECT_FALSE(model->Schedule(DEFAULT_PROCESSOR));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), (RecordingUi::Message{ScheduleStoppedText(), "Chronalis"}));
}
