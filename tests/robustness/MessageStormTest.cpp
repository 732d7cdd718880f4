// Message storms: a task set whose jobs each overflow the 128-interval work
// buffer makes the passes show the same message box for every such job. The
// run must still end, with every message shown (as a line on stderr in the
// tool) and the schedule complete.
#include "RobustnessSupport.h"

#include <gtest/gtest.h>

namespace {

// One short task that runs half of every time unit; five tasks of period 300
// whose jobs need 200 units, so each is preempted some 400 times, far more
// than the 128 intervals of the buffer; one long task that sets the horizon
// at 30000. A job of the five that overflows shows the box when it completes
// and again for each lower task it would preempt: 2000 message boxes.
const char* const kStormFile = "CPU\n"
                               "1 hi 1 0 0.5 0 7\n"
                               "2 mid1 300 0 200 0 6\n"
                               "3 mid2 300 0 200 0 5\n"
                               "4 mid3 300 0 200 0 4\n"
                               "5 mid4 300 0 200 0 3\n"
                               "6 mid5 300 0 200 0 2\n"
                               "9 long 30000 0 1 0 0\n";

const RecordingUi::Message kBufferFullBox = {"Error", "GetFreeTimeBound() needs more memory"};

// The storm runs once through the dialog's steps for the whole suite.
class MessageStorm : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_path = s_dir->File("storm.txt");
        WriteFile(s_path, kStormFile);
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

TempDir* MessageStorm::s_dir = nullptr;
std::string MessageStorm::s_path;
DialogRun* MessageStorm::s_run = nullptr;
std::vector<RecordingUi::Message> MessageStorm::s_messages;
std::vector<std::string> MessageStorm::s_debugLines;

} // namespace

TEST_F(MessageStorm, ThousandsOfIdenticalBoxesAndTheScheduleStillEnds)
{
    ASSERT_TRUE(s_run->scheduled);
    // Each of the five has 100 jobs that overflow (the one released at the
    // horizon is preempted only once more): one box at its completion and one
    // for each lower task it preempts (mid1 five of them, ..., mid5 one).
    EXPECT_EQ(s_messages.size(), 100u * (5 + (5 + 4 + 3 + 2 + 1)));
    for (const RecordingUi::Message& m : s_messages)
        ASSERT_EQ(m, kBufferFullBox);
    // All three passes ran to their end.
    EXPECT_EQ(s_debugLines,
              (std::vector<std::string>{"SetPeriodicEvents() is done.\r\n", "SetPreemptionEvents() is done.\r\n",
                                        "SetCompleteEvent() is done. \r\n"}));
    // The jobs that did not overflow completed: the short task every time.
    const CTaskChannel* hi = s_run->chart->m_TaskScreens.GetAt(0, 0);
    int hiCompletions = 0;
    for (int i = 0; i < hi->GetEventCount(); ++i)
        hiCompletions += hi->GetEvent(i).kind == COMPLETE;
    EXPECT_EQ(hiCompletions, 30001);
    EXPECT_GT(s_run->drawCalls, 0u);
}

TEST_F(MessageStorm, TheToolWritesEveryMessageAsALineAndEnds)
{
    const ToolRun r = RunExportTool(*s_dir, "--events '" + s_path + "'");
    ASSERT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    // One line per message box, caption first, none lost.
    EXPECT_EQ(static_cast<size_t>(CountLinesEqualTo(r.err, "GetFreeTimeBound() needs more memory: Error")),
              s_messages.size());
    EXPECT_EQ(CountLinesStartingWith(r.err, "SetCompleteEvent() is done."), 1);
    EXPECT_EQ(CountLinesStartingWith(r.out, "channel "), 7);
}

namespace {

// The storm file's tasks in priority order, ready for the passes.
std::unique_ptr<CScheduleChart> StormChart()
{
    auto chart = std::make_unique<CScheduleChart>();
    std::list<TaskInfo> tasks;
    ReadTaskText(kStormFile, tasks);
    for (const TaskInfo& t : tasks)
        chart->AddTask(0, t.name.c_str(), t.priority, t.period, t.deadline, t.computation, t.start);
    chart->m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD);
    return chart;
}

} // namespace

// The user answers a box with "stop": the passes end after the job in hand,
// show no more boxes, and leave every list empty.
TEST(StoppedStorm, PassesEndWithEmptyListsAndNoMoreBoxes)
{
    for (size_t stopAt : {1u, 4u, 250u, 1200u}) {
        RecordingUi ui;
        ui.stopAtMessage = stopAt;
        auto chart = StormChart();
        std::vector<CTaskChannel*> c = ChannelsOf(*chart);
        CancelToken cancel;
        EXPECT_FALSE(RunSchedulePasses(c.data(), static_cast<int>(c.size()), 30000, &cancel)) << stopAt;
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
    auto withToken = StormChart();
    auto without = StormChart();
    std::vector<CTaskChannel*> a = ChannelsOf(*withToken);
    std::vector<CTaskChannel*> b = ChannelsOf(*without);
    CancelToken cancel;
    EXPECT_TRUE(RunSchedulePasses(a.data(), static_cast<int>(a.size()), 30000, &cancel));
    EXPECT_TRUE(RunSchedulePasses(b.data(), static_cast<int>(b.size()), 30000));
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
    auto chart = StormChart();
    std::vector<CTaskChannel*> c = ChannelsOf(*chart);
    CancelToken cancel;
    cancel.RequestStop();
    EXPECT_FALSE(RunSchedulePasses(c.data(), static_cast<int>(c.size()), 30000, &cancel));
    EXPECT_TRUE(ui.messages.empty());
    for (const CTaskChannel* channel : c)
        EXPECT_EQ(channel->GetEventCount(), 0);
}

// Through the dialog's steps: the chart is not marked ready, and the last
// message says the computation was stopped.
TEST(StoppedStorm, TheDriverSaysSoAndTheChartStaysEmpty)
{
    TempDir dir;
    const std::string path = dir.File("storm.txt");
    WriteFile(path, kStormFile);
    RecordingUi ui;
    ui.stopAtMessage = 7;
    const DialogRun r = RunLikeTheDialog(path);
    EXPECT_FALSE(r.scheduled);
    EXPECT_EQ(TotalEvents(*r.chart), 0);
    ASSERT_EQ(ui.messages.size(), 8u);
    EXPECT_EQ(ui.messages.back(), (RecordingUi::Message{ScheduleStoppedText(), AppTitle()}));
    EXPECT_EQ(ui.messages.back().text, "The computation was stopped. The chart stays empty.");
    EXPECT_EQ(ui.computationsStarted, 1);
    EXPECT_EQ(ui.computationsEnded, 1);
}
