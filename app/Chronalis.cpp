#include "app/Chronalis.h"

#include "app/ChronalisDlg.h"
#include "app/CommandLine.h"
#include "platform/QtPlatformUi.h"
#include "res/Resources.h"
#include "view/TraceSession.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

CChronalisApp::CChronalisApp(const std::string& taskFile, bool bFileGiven)
    : m_strTaskFile(taskFile), m_bFileGiven(bFileGiven)
{}

bool CChronalisApp::InitInstance()
{
    // The controls' look is Qt's style; there is nothing to switch on.
    CChronalisDlg dlg(nullptr, m_strTaskFile);
    dlg.ShowFileInTitle(m_bFileGiven);
    m_nDialogResult = dlg.DoModal();
    return false;
}

void ApplyVersionRecord()
{
    QApplication::setApplicationName(QString::fromLatin1(PROGRAM_NAME));
    // The settings' folder: ~/.config/Chronalis rather than "Unknown Organization".
    QApplication::setOrganizationName(QString::fromLatin1(PROGRAM_NAME));
    QApplication::setApplicationVersion(QString::fromLatin1(PROGRAM_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DESKTOP_FILE_NAME));
    QApplication::setWindowIcon(LoadAppIcon());
}

namespace {

// While the application starts, Qt's messages are held: when it finds no
// display it says so in several lines and then aborts the program. One line
// of ours takes their place, with the ways out, and the status is 1.
std::vector<std::string> g_heldMessages;

void StartUpMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        g_heldMessages.push_back(message.toLocal8Bit().toStdString());
        return;
    }
    std::fprintf(stderr, "%s\n", NoDisplayText(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")).c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

std::string NoDisplayText(const char* display, const char* waylandDisplay)
{
    const bool none = (!display || !*display) && (!waylandDisplay || !*waylandDisplay);
    const std::string cause = none ? std::string("there is no display (DISPLAY and WAYLAND_DISPLAY are not set)")
        : display && *display      ? "the display " + std::string(display) + " cannot be opened"
                                   : "the display " + std::string(waylandDisplay) + " cannot be opened";
    return "chronalis: " + cause
        + "; run it on a virtual X server (xvfb-run -a chronalis [TASKFILE]), or draw the chart into a file "
          "with chronalis-export";
}

int RunChronalis(int argc, char** argv)
{
    // The usage needs no display: answered before Qt looks for one.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            std::fputs(CommandLineUsage().c_str(), stdout);
            return 0;
        }
    }

    const QtMessageHandler previous = qInstallMessageHandler(StartUpMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    for (const std::string& message : g_heldMessages)
        std::fprintf(stderr, "%s\n", message.c_str());
    g_heldMessages.clear();
    ApplyVersionRecord();

    // Qt has taken its own options out of argv.
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!line.error.empty() || line.help) {
        if (!line.error.empty())
            std::fprintf(stderr, "chronalis: %s\n", line.error.c_str());
        std::fputs(CommandLineUsage().c_str(), line.help && line.error.empty() ? stdout : stderr);
        return line.error.empty() ? 0 : 2;
    }

    // Message boxes become modal QMessageBoxes, debug lines go to stderr.
    QtPlatformUi ui;

    if (!line.trace.empty()) {
        SetTraceOptions(line.traceClock, line.traceMap);
        std::string error;
        if (!OpenTraceSession(line.trace, error)) {
            std::fprintf(stderr, "chronalis: %s\n", error.c_str());
            return 1;
        }
        for (const std::string& problem : CurrentTraceSession()->problems)
            std::fprintf(stderr, "chronalis: %s: %s\n", line.trace.c_str(), problem.c_str());
    }

    const bool fileGiven = !line.taskFile.empty();
    CChronalisApp theApp(fileGiven ? line.taskFile : std::string(TaskFilePath()), fileGiven);
    theApp.InitInstance();
    return 0;
}
