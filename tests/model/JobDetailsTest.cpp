// The details of a job as the chart's tooltip gives them: when the job first
// ran, and its times as a task file writes them.
#include "model/JobDetails.h"

#include "CaseName.h"
#include "ModelTestSupport.h"
#include "RecordingUi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

const std::vector<TaskSpec> EXAMPLE_TASKS = {
    {"Sensor", 5, 0, 1, 4}, {"Control", 8, 0, 2, 3}, {"Logger", 10, 0, 3, 2}, {"Telemetry", 20, 12, 5, 1}};

// A short task under a long one: its tenth job, released at the sum
// 9002.7000000000007 of nine periods, completes at 9002.7058000000015.
const std::vector<TaskSpec> LONG_CHART_TASKS = {{"Fast", 1000.3, 0, 0.0058, 0}, {"Slow", 20000.7, 0, 1.5, 0}};

struct JobTextCase {
    const char* what;
    const std::vector<TaskSpec>* tasks;
    int channel;
    double time;
    const char* text;
};

void PrintTo(const JobTextCase& c, std::ostream* os)
{
    *os << c.what;
}

// The tasks scheduled in period order, without showing any box.
struct ScheduledTasks {
    explicit ScheduledTasks(const std::vector<TaskSpec>& tasks)
    {
        AddTasks(model, tasks);
        scheduled = model.Sort(0, SCHEDULE_BY_PERIOD) && model.Schedule(0);
    }
    RecordingUi quiet;
    ScheduleModel model;
    bool scheduled = false;
};

std::string DetailsAt(const std::vector<TaskSpec>& tasks, int channel, double time)
{
    ScheduledTasks set(tasks);
    const ScheduleModel& model = set.model;
    if (!set.scheduled)
        return "not scheduled";
    const CTaskChannel& c = *model.Screens().GetAt(0, channel);
    const double horizon = model.Horizon(0);
    return JobDetailsText(c, DescribeJobAt(c, time, horizon), horizon);
}

} // namespace

class JobDetailsTable : public ::testing::TestWithParam<JobTextCase> {};

TEST_P(JobDetailsTable, TextOfTheJob)
{
    const JobTextCase& c = GetParam();
    EXPECT_EQ(DetailsAt(*c.tasks, c.channel, c.time), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JobDetailsTable,
    ::testing::Values(
        // Higher tasks run 0-7: Telemetry's first job first runs at 7, not
        // at its release.
        JobTextCase{"Telemetry's first job starts at 7", &EXAMPLE_TASKS, 3, 11,
                    "Telemetry, job 1\nrelease 0, start 7\ncompletion: not within the horizon\ndeadline 12: "
                    "missed\npreemptions: 4"},
        JobTextCase{"Logger's second job starts at 11", &EXAMPLE_TASKS, 2, 12,
                    "Logger, job 2\nrelease 10, start 11\ncompletion 14, response 4\ndeadline 20: met\n"
                    "preemptions: 1"},
        JobTextCase{"Sensor runs at once", &EXAMPLE_TASKS, 0, 0.5,
                    "Sensor, job 1\nrelease 0, start 0\ncompletion 1, response 1\ndeadline 5: met\npreemptions: 0"},
        // Released at the horizon 20, it first runs after it, once the
        // higher tasks' jobs of 20 (one stretch, 20-24) are done.
        JobTextCase{"Telemetry's second job starts after the horizon", &EXAMPLE_TASKS, 3, 20,
                    "Telemetry, job 2\nrelease 20, start: not within the horizon\ncompletion: not within the "
                    "horizon\ndeadline 32: met\npreemptions: 1"},
        JobTextCase{"times late in a long chart", &LONG_CHART_TASKS, 0, 9003,
                    "Fast, job 10\nrelease 9002.7, start 9002.7\ncompletion 9002.7058, response 0.0058\n"
                    "deadline 10003: met\npreemptions: 0"}),
    [](const auto& info) { return CaseName(info.index, info.param.what); });

// The long chart's tenth job really carries the noise the text drops.
TEST(JobDetails, LongChartJobHasANoisyResponse)
{
    ScheduledTasks set(LONG_CHART_TASKS);
    ASSERT_TRUE(set.scheduled);
    const ScheduleModel& model = set.model;
    const JobDetails job = DescribeJobAt(*model.Screens().GetAt(0, 0), 9003, model.Horizon(0));
    ASSERT_EQ(job.job, 9);
    ASSERT_TRUE(job.completed);
    char raw[40];
    std::snprintf(raw, sizeof raw, "%.10g", job.completion - job.release);
    EXPECT_STREQ(raw, "0.005800000001");
}

// Where the job first ran is the completion pass's own record, for every job.
TEST(JobDetails, StartIsTheFirstRunOfEachJob)
{
    ScheduledTasks set(EXAMPLE_TASKS);
    ASSERT_TRUE(set.scheduled);
    const ScheduleModel& model = set.model;
    const double horizon = model.Horizon(0);
    int seen = 0;
    for (int i = 0; i < model.GetTaskCount(0); ++i) {
        const CTaskChannel& c = *model.Screens().GetAt(0, i);
        const std::vector<double> releases = TimesOfKind(c, RELEASE);
        for (size_t k = 0; k < releases.size(); ++k) {
            SCOPED_TRACE(std::string(c.m_name.GetString()) + " job " + std::to_string(k + 1));
            const JobDetails job = DescribeJobAt(c, releases[k], horizon);
            ASSERT_EQ(job.job, static_cast<int>(k));
            ASSERT_TRUE(job.started);
            EXPECT_EQ(job.start, c.JobFirstRuns()[k]);
            EXPECT_GE(job.start, job.release);
            EXPECT_LE(job.start, job.completion);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 5 + 3 + 3 + 2);
}
