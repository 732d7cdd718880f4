// A worker thread's own platform UI: its boxes go to it, the other threads'
// to the process's.
#include "RecordingUi.h"

#include "platform/PlatformUi.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Records the boxes of one thread; installed by that thread alone.
class ThreadBoxes : public IPlatformUi {
public:
    void MessageBox(const std::string& text, const std::string&) override { texts.push_back(text); }
    void DebugOutput(const std::string&) override {}
    void WarningSound() override {}
    void AssertionFailed(const std::string&, const std::string&, int) override {}
    std::vector<std::string> texts;
};

} // namespace

TEST(ThreadPlatformUi, OverridesTheProcessUiOnItsThreadOnly)
{
    RecordingUi process;
    ThreadBoxes worker;
    std::thread thread([&worker] {
        InstallThreadPlatformUi(&worker);
        AfxMessageBox("from the worker", "Chronalis");
        EXPECT_EQ(InstallThreadPlatformUi(nullptr), &worker);
        AfxMessageBox("after the worker's own", "Chronalis");
    });
    thread.join();
    AfxMessageBox("from the main thread", "Chronalis");
    ASSERT_EQ(worker.texts.size(), 1u);
    EXPECT_EQ(worker.texts[0], "from the worker");
    ASSERT_EQ(process.messages.size(), 2u);
    EXPECT_EQ(process.messages[0].text, "after the worker's own");
    EXPECT_EQ(process.messages[1].text, "from the main thread");
}
