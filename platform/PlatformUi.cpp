/*
 * Routes message boxes, debug lines, the warning sound and assertion reports to whichever
 * interface is in force. The shorthands look it up anew through PlatformUi() on each call, which
 * prefers the calling thread's override to the process-wide pointer. That pointer starts at a
 * built-in stderr object and is never set to null, so PlatformUi() can dereference it without a
 * test.
 */
#include "platform/PlatformUi.h"

#include <cstdio>

namespace {

class StderrUi : public IPlatformUi {
public:
    void MessageBox(const std::string& text, const std::string& caption) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    void DebugOutput(const std::string& text) override { std::fputs(text.c_str(), stderr); }
    void WarningSound() override {}
    void AssertionFailed(const std::string& condition, const std::string& module, int line) override
    {
        std::fprintf(stderr, "Assertion failed: %s, %s, line %d\n", condition.c_str(), module.c_str(), line);
    }
};

StderrUi g_stderrUi;
IPlatformUi* g_ui = &g_stderrUi;
thread_local IPlatformUi* t_threadUi = nullptr;

} // namespace

IPlatformUi& PlatformUi()
{
    return t_threadUi ? *t_threadUi : *g_ui;
}

IPlatformUi* InstallThreadPlatformUi(IPlatformUi* ui)
{
    IPlatformUi* previous = t_threadUi;
    t_threadUi = ui;
    return previous;
}

IPlatformUi* InstallPlatformUi(IPlatformUi* ui)
{
    IPlatformUi* previous = g_ui;
    g_ui = ui ? ui : &g_stderrUi;
    // The stderr default is reported as null, the very value that installs it again, so a caller
    // can hand the result back later and restore what was there.
    return previous == &g_stderrUi ? nullptr : previous;
}

const char* AppTitle()
{
    return "Chronalis";
}

void AfxMessageBox(const std::string& text, const std::string& caption)
{
    PlatformUi().MessageBox(text, caption);
}

MessageAnswer AfxComputationMessageBox(const std::string& text, const std::string& caption)
{
    return PlatformUi().ComputationMessageBox(text, caption);
}

void ReportAssertionFailed(const char* condition, const char* module, int line)
{
    PlatformUi().AssertionFailed(condition, module, line);
}

void OutputDebugString(const std::string& text)
{
    PlatformUi().DebugOutput(text);
}

void MessageBeepExclamation()
{
    PlatformUi().WarningSound();
}
