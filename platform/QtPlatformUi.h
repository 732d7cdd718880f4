// The program's platform UI: modal message boxes, debug lines on stderr and
// the desktop's beep. Installed by the application for its lifetime.
#pragma once

#include "platform/MessageRepeats.h"
#include "platform/PlatformUi.h"

class QtPlatformUi : public IPlatformUi {
public:
    QtPlatformUi();
    ~QtPlatformUi() override;
    QtPlatformUi(const QtPlatformUi&) = delete;
    QtPlatformUi& operator=(const QtPlatformUi&) = delete;

    // A modal QMessageBox with an OK button over the active window, if any.
    // After a few identical boxes in a row the box offers a check box not to
    // show that message again during this run.
    void MessageBox(const std::string& text, const std::string& caption) override;
    // The same box for a computation in progress. From the fourth box of one
    // text within the computation it also has a button to stop computing.
    MessageAnswer ComputationMessageBox(const std::string& text, const std::string& caption) override;
    void ComputationStarted() override;
    void ComputationEnded() override;
    void DebugOutput(const std::string& text) override;
    void WarningSound() override;
    void AssertionFailed(const std::string& condition, const std::string& module, int line) override;

    // The text of the check box that silences a repeated message.
    static const char* SilenceText();
    // The text of the button that stops the computation.
    static const char* StopText();

private:
    MessageAnswer ShowBox(const std::string& text, const std::string& caption, bool mayStop);

    IPlatformUi* m_previous = nullptr;
    MessageRepeats m_repeats;
};
