// Message storms. A task set whose jobs are each preempted hundreds of times
// once made the passes show the same box for every such job; the work buffer
// now grows, so it shows none, and every job completes after its predecessor.
// A list made by hand whose walks come round for ever still fills the buffer:
// the user may answer any of its boxes by stopping the computation.
#include "BoxStorm.h"
#include "RobustnessSupport.h"
#include "model/FixedPriorityScheduler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One short task that runs half of every time unit; five tasks of period 300
// whose jobs need 200 units, so each is preempted some 400 times, far more
// than the buffer's first 128 intervals; one long task that sets the horizon
// at 30000.
const char* const kLongJobsFile = "CPU\n"
                                  "1 hi 1 0 0.5 0 7\n"
                                  "2 mid1 300 0 200 0 6\n"
                                  "3 mid2 300 0 200 0 5\n"
                                  "4 mid3 300 0 200 0 4\n"
                                  "5 mid4 300 0 200 0 3\n"
                                  "6 mid5 300 0 200 0 2\n"
                                  "9 long 30000 0 1 0 0\n";

const RecordingUi::Message kBufferFullBox = {"Error", "GetFreeTimeBound() needs more memory"};

// The set runs once through the dialog's steps for the whole suite.
class LongJobs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_path = s_dir->File("long-jobs.txt");
        WriteFile(s_path, kLongJobsFile);
        RecordingUi ui;
        s_run = new DialogRun(RunLikeTheDialog(s_path));
        s_messages = ui.messages;
        s_debugLines = ui.debugLines;
    }
    static void TearDownTestSuite()
    {
        delete s_run;
        delete s_dir;
    }

    static TempDir* s_dir;
    static std::string s_path;
    static DialogRun* s_run;
    static std::vector<RecordingUi::Message> s_messages;
    static std::vector<std::string> s_debugLines;
};

TempDir* LongJobs::s_dir = nullptr;
std::string LongJobs::s_path;
DialogRun* LongJobs::s_run = nullptr;
std::vector<RecordingUi::Message> LongJobs::s_messages;
std::vector<std::string> LongJobs::s_debugLines;

} // namespace

TEST_F(LongJobs, NoBoxAndEveryJobCompletesAfterTheOneBefore)
{
    ASSERT_TRUE(s_run->scheduled);
    EXPECT_TRUE(s_messages.empty());
    EXPECT_EQ(s_debugLines,
              (std::vector<std::string>{"SetPeriodicEvents() is done.\r\n", "SetPreemptionEvents() is done.\r\n",
                                        "SetCompleteEvent() is done. \r\n"}));
    for (int i = 0; i < s_run->chart->GetTaskCount(0); ++i) {
        const CTaskChannel& c = *s_run->chart->m_TaskScreens.GetAt(0, i);
        const std::vector<double>& completions = c.JobCompletions();
        const std::vector<double>& firstRuns = c.JobFirstRuns();
        ASSERT_EQ(completions.size(), firstRuns.size());
        for (size_t k = 0; k < completions.size(); ++k) {
            ASSERT_FALSE(std::isnan(completions[k])) << c.m_name.GetString() << " job " << k;
            // Each job needs its computation time after it first runs, and
            // runs only once the job before it is done.
            EXPECT_GE(completions[k] - firstRuns[k], c.m_computation - 1e-9) << c.m_name.GetString() << " " << k;
            if (k > 0) {
                EXPECT_GE(firstRuns[k], completions[k - 1]) << c.m_name.GetString() << " job " << k;
            }
        }
    }
    // The highest task is never preempted: 0.5 of every unit.
    const CTaskChannel* hi = s_run->chart->m_TaskScreens.GetAt(0, 0);
    EXPECT_EQ(hi->JobCompletions().size(), 30001u);
    EXPECT_EQ(hi->JobCompletions()[7], 7.5);
    EXPECT_GT(s_run->drawCalls, 0u);
}

TEST_F(LongJobs, TheToolWritesNoBoxAndEnds)
{
    const ToolRun r = RunExportTool(*s_dir, "--events '" + s_path + "'");
    ASSERT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(CountLinesEqualTo(r.err, "GetFreeTimeBound() needs more memory: Error"), 0);
    EXPECT_EQ(CountLinesStartingWith(r.err, "SetCompleteEvent() is done."), 1);
    EXPECT_EQ(CountLinesStartingWith(r.out, "channel "), 7);
}

TEST(StoppedStorm, TheStormShowsManyBoxes)
{
    RecordingUi ui;
    auto chart = BoxStormChart();
    std::vector<CTaskChannel*> c = ChannelsOf(*chart);
    EXPECT_TRUE(RunSchedulePasses(c.data(), static_cast<int>(c.size()), 300));
    EXPECT_EQ(std::count(ui.messages.begin(), ui.messages.end(), kBufferFullBox), 4 * 3);
    EXPECT_EQ(ui.messages.size(), 4u * 3 + 3 * 3);
}

// The user answers a box with "stop": the passes end after the job in hand,
// show no more boxes, and leave every list empty.
TEST(StoppedStorm, PassesEndWithEmptyListsAndNoMoreBoxes)
{
    for (size_t stopAt : {1u, 4u, 12u, 20u}) {
        RecordingUi ui;
        ui.stopAtMessage = stopAt;
        auto chart = BoxStormChart();
        std::vector<CTaskChannel*> c = ChannelsOf(*chart);
        CancelToken cancel;
        EXPECT_FALSE(RunSchedulePasses(c.data(), static_cast<int>(c.size()), 300, &cancel)) << stopAt;
        EXPECT_TRUE(cancel.StopRequested());
        EXPECT_EQ(ui.messages.size(), stopAt) << "no box after the stop";
        for (const CTaskChannel* channel : c)
            EXPECT_EQ(channel->GetEventCount(), 0) << stopAt << " " << channel->m_name.GetString();
        // Passes that had not finished print no progress line for themselves.
        EXPECT_LT(ui.debugLines.size(), 3u);
    }
}

// Without a stop the token changes nothing: the same lists as without one.
TEST(StoppedStorm, AnUnusedTokenChangesNothing)
{
    RecordingUi ui;
    auto withToken = BoxStormChart();
    auto without = BoxStormChart();
    std::vector<CTaskChannel*> a = ChannelsOf(*withToken);
    std::vector<CTaskChannel*> b = ChannelsOf(*without);
    CancelToken cancel;
    EXPECT_TRUE(RunSchedulePasses(a.data(), static_cast<int>(a.size()), 300, &cancel));
    EXPECT_TRUE(RunSchedulePasses(b.data(), static_cast<int>(b.size()), 300));
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i]->GetEventCount(), b[i]->GetEventCount());
        for (int k = 0; k < a[i]->GetEventCount(); ++k)
            ASSERT_TRUE(a[i]->GetEvent(k).time == b[i]->GetEvent(k).time
                        && a[i]->GetEvent(k).kind == b[i]->GetEvent(k).kind);
    }
}

// A stop asked for from outside (as a progress dialog's Cancel will) before
// the passes start: nothing is computed and no box is shown.
TEST(StoppedStorm, AStopAskedBeforehandComputesNothing)
{
    RecordingUi ui;
    auto chart = BoxStormChart();
    std::vector<CTaskChannel*> c = ChannelsOf(*chart);
    CancelToken cancel;
    cancel.RequestStop();
    EXPECT_FALSE(RunSchedulePasses(c.data(), static_cast<int>(c.size()), 300, &cancel));
    EXPECT_TRUE(ui.messages.empty());
    for (const CTaskChannel* channel : c)
        EXPECT_EQ(channel->GetEventCount(), 0);
}

// Through the driver: the chart is not marked ready, and the last message
// says the computation was stopped.
TEST(StoppedStorm, TheDriverSaysSoAndTheChartStaysEmpty)
{
    RecordingUi ui;
    ui.stopAtMessage = 7;
    auto chart = BoxStormChart();
    EXPECT_FALSE(chart->Schedule(0, 0.0));
    EXPECT_EQ(TotalEvents(*chart), 0);
    ASSERT_EQ(ui.messages.size(), 8u);
    EXPECT_EQ(ui.messages.back(), (RecordingUi::Message{ScheduleStoppedText(), AppTitle()}));
    EXPECT_EQ(ui.messages.back().text, "The computation was stopped. The chart stays empty.");
    EXPECT_EQ(ui.computationsStarted, 1);
    EXPECT_EQ(ui.computationsEnded, 1);
}
