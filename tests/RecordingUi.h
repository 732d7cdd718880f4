// A platform UI for tests: records message boxes, debug lines, warning
// sounds and assertion reports instead of showing them; installed for the
// lifetime of the object.
#pragma once

#include "platform/PlatformUi.h"

#include <string>
#include <vector>

class RecordingUi : public IPlatformUi {
public:
    struct Message {
        std::string text;
        std::string caption;
        bool operator==(const Message& o) const { return text == o.text && caption == o.caption; }
    };

    RecordingUi() { m_previous = InstallPlatformUi(this); }
    ~RecordingUi() override { InstallPlatformUi(m_previous); }

    void MessageBox(const std::string& text, const std::string& caption) override
    {
        messages.push_back({text, caption});
    }
    // Recorded like any box; the box numbered stopAtMessage (counting every
    // recorded box from 1) is answered by stopping the computation.
    MessageAnswer ComputationMessageBox(const std::string& text, const std::string& caption) override
    {
        messages.push_back({text, caption});
        return messages.size() == stopAtMessage ? MessageAnswer::StopComputing : MessageAnswer::Ok;
    }
    void ComputationStarted() override { ++computationsStarted; }
    void ComputationEnded() override { ++computationsEnded; }
    // Recorded; the report numbered stopAtProgress (from 1) asks to stop.
    bool ComputationProgress(const std::string& stage, double done, double total) override
    {
        progress.push_back({stage, done, total});
        return progress.size() == stopAtProgress;
    }
    void DebugOutput(const std::string& text) override { debugLines.push_back(text); }
    void WarningSound() override { ++warningSounds; }
    void AssertionFailed(const std::string& condition, const std::string& module, int line) override
    {
        assertions.push_back(condition + " @ " + module + ":" + std::to_string(line));
        assertionConditions.push_back(condition);
    }

    struct Progress {
        std::string stage;
        double done;
        double total;
    };

    std::vector<Message> messages;
    std::vector<Progress> progress;
    size_t stopAtProgress = 0; // 0: never stop
    std::vector<std::string> debugLines;
    std::vector<std::string> assertions;
    std::vector<std::string> assertionConditions;
    int warningSounds = 0;
    size_t stopAtMessage = 0; // 0: never stop
    int computationsStarted = 0;
    int computationsEnded = 0;

private:
    IPlatformUi* m_previous = nullptr;
};
