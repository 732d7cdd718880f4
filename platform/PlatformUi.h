// What the program asks of its host environment outside drawing: modal
// message boxes, the debug output line, the warning sound and the report of
// a failed debug assertion. The program, the tools and the tests each
// install their own implementation, so a test never blocks on a dialog.
#pragma once

#include <string>

// How the user answered a message box shown during a computation.
enum class MessageAnswer {
    Ok,            // the box was closed; the computation goes on
    StopComputing, // the user asked to stop the computation
};

class IPlatformUi {
public:
    virtual ~IPlatformUi() = default;
    // A modal message box with an OK button.
    virtual void MessageBox(const std::string& text, const std::string& caption) = 0;
    // A message box shown by a computation in progress. An interface may
    // offer to stop the computation and say so in the answer; by default it
    // is the plain box and the computation goes on.
    virtual MessageAnswer ComputationMessageBox(const std::string& text, const std::string& caption)
    {
        MessageBox(text, caption);
        return MessageAnswer::Ok;
    }
    // A computation begins and ends; the boxes in between belong to it.
    virtual void ComputationStarted() {}
    virtual void ComputationEnded() {}
    // How far the computation in hand has come: what it is doing and the
    // events done of the events expected. Called every few tens of
    // milliseconds while the schedule passes run, and at each change of
    // stage. True when the user asked to stop the computation. By default
    // nothing is shown.
    virtual bool ComputationProgress(const std::string& stage, double done, double total)
    {
        (void)stage;
        (void)done;
        (void)total;
        return false;
    }
    // The same for a computation that reads a file: done and total count
    // bytes, not events. By default it is shown as any computation's.
    virtual bool ReadingProgress(const std::string& stage, double bytesDone, double bytesTotal)
    {
        return ComputationProgress(stage, bytesDone, bytesTotal);
    }
    // One line of debug output; the text carries its own line break.
    virtual void DebugOutput(const std::string& text) = 0;
    // The platform's exclamation warning sound.
    virtual void WarningSound() = 0;
    // A debug assertion failed: the condition text, the module and the line.
    virtual void AssertionFailed(const std::string& condition, const std::string& module, int line) = 0;
};

// The implementation in force; never null. Until one is installed, messages,
// debug lines and assertion reports go to stderr and the sound does nothing.
IPlatformUi& PlatformUi();

// Installs ui (null restores the stderr default) and returns the previous one.
IPlatformUi* InstallPlatformUi(IPlatformUi* ui);

// Installs ui for the calling thread only, over the one of the process (null
// returns the thread to it), and returns the thread's previous one. A
// computation on a worker thread routes its message boxes and progress to
// whoever started it, never to the process's modal boxes.
IPlatformUi* InstallThreadPlatformUi(IPlatformUi* ui);

// The application's title, used as the caption of some message boxes.
const char* AppTitle();

// Shorthands used throughout the code.
void AfxMessageBox(const std::string& text, const std::string& caption);
void OutputDebugString(const std::string& text);
void MessageBeepExclamation();
MessageAnswer AfxComputationMessageBox(const std::string& text, const std::string& caption);

// Marks one computation for the platform UI for the lifetime of the object.
class ComputationScope {
public:
    ComputationScope() { PlatformUi().ComputationStarted(); }
    ~ComputationScope() { PlatformUi().ComputationEnded(); }
    ComputationScope(const ComputationScope&) = delete;
    ComputationScope& operator=(const ComputationScope&) = delete;
};

// Debug assertion: reports the condition text with the module and line and
// goes on; release behaviour never depends on it.
#define CHR_ASSERT(cond)                                                                                            \
    do {                                                                                                            \
        if (!(cond))                                                                                                \
            PlatformUi().AssertionFailed(#cond, __FILE__, __LINE__);                                                \
    } while (0)

// The same with an explicit text, for conditions whose reported text is fixed.
#define CHR_ASSERT_TEXT(cond, text)                                                                                 \
    do {                                                                                                            \
        if (!(cond))                                                                                                \
            PlatformUi().AssertionFailed(text, __FILE__, __LINE__);                                                 \
    } while (0)

// Reports a failed assertion; kept out of line and marked cold, so that a
// check in a loop of millions costs its compare and nothing else.
[[gnu::cold]] [[gnu::noinline]] void ReportAssertionFailed(const char* condition, const char* module, int line);

// A debug assertion that also guards the statements after it: when the
// condition fails it is reported and the function returns, so that a write
// it stands before never lands outside the room it checks. In every build it
// is one branch that is never taken while the program is sound.
#define CHR_ASSERT_OR_RETURN(cond)                                                                                  \
    do {                                                                                                            \
        if (__builtin_expect(!(cond), 0)) {                                                                         \
            ReportAssertionFailed(#cond, __FILE__, __LINE__);                                                       \
            return;                                                                                                 \
        }                                                                                                           \
    } while (0)
