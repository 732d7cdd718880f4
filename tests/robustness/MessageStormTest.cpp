// Message storms: a task set whose jobs each overflow the 128-interval work
// buffer makes the passes show the same message box for every such job. The
// run must still end, with every message shown (as a line on stderr in the
// tool) and the schedule complete.
#include "RobustnessSupport.h"

#include <gtest/gtest.h>

namespace {

// One short task that runs half of every time unit, five tasks of the same
// period whose jobs need 1000 units (each is preempted at every unit, far
// more than 128 times), and one long task that sets the horizon at 300.
// Equal periods keep file order in the sort.
const char* const kStormFile = "CPU\n"
                               "1 hi 1 0 0.5 0 6\n"
                               "2 low1 1 0 1000 0 5\n"
                               "3 low2 1 0 1000 0 4\n"
                               "4 low3 1 0 1000 0 3\n"
                               "5 low4 1 0 1000 0 2\n"
                               "6 low5 1 0 1000 0 1\n"
                               "9 long 300 0 1 0 0\n";

const RecordingUi::Message kBufferFull = {"Error", "GetFreeTimeBound() needs more memory"};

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
    EXPECT_GE(s_messages.size(), 1000u);
    for (const RecordingUi::Message& m : s_messages)
        ASSERT_EQ(m, kBufferFull);
    // All three passes ran to their end.
    EXPECT_EQ(s_debugLines, (std::vector<std::string>{"SetPeriodicEvents() is done.\r\n",
                                                      "SetPreemptionEvents() is done.\r\n",
                                                      "SetCompleteEvent() is done. \r\n"}));
    // The jobs that did not overflow completed: the short task every time.
    const CTaskChannel* hi = s_run->chart->m_TaskScreens.GetAt(0, 0);
    int hiCompletions = 0;
    for (int i = 0; i < hi->GetEventCount(); ++i)
        hiCompletions += hi->GetEvent(i).kind == COMPLETE;
    EXPECT_EQ(hiCompletions, 301);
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
