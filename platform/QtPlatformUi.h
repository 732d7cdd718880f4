// The program's platform UI: modal message boxes, debug lines on stderr and
// the desktop's beep. Installed by the application for its lifetime.
#pragma once

#include "platform/MessageRepeats.h"
#include "platform/PlatformUi.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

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
    // A computation that has run for ProgressDelay() milliseconds shows a
    // modal progress dialog with the stage, a bar and a Cancel button; it
    // lets the user-interface events through at every report, so the bar
    // moves and Cancel answers while the passes go on. Cancel (or closing
    // the dialog) asks the computation to stop.
    bool ComputationProgress(const std::string& stage, double done, double total) override;
    // The same dialog, counting bytes.
    bool ReadingProgress(const std::string& stage, double bytesDone, double bytesTotal) override;
    void DebugOutput(const std::string& text) override;
    void WarningSound() override;
    void AssertionFailed(const std::string& condition, const std::string& module, int line) override;

    // The text of the check box that silences a repeated message.
    static const char* SilenceText();
    // The text of the button that stops the computation.
    static const char* StopText();
    // How long a computation runs before its progress is shown; tests set 0.
    int ProgressDelay() const { return m_progressDelay; }
    void SetProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }
    // The progress dialog of the computation in hand; null while none is shown.
    QProgressDialog* ProgressDialog() const { return m_progress; }

private:
    MessageAnswer ShowBox(const std::string& text, const std::string& caption, bool mayStop);
    bool ShowProgress(const std::string& stage, double done, double total, const char* unit);

    IPlatformUi* m_previous = nullptr;
    MessageRepeats m_repeats;
    int m_progressDelay = 300;
    QElapsedTimer m_computationClock; // since the computation began
    QPointer<QProgressDialog> m_progress;
    bool m_progressCancelled = false;
};
