#include "app/Chronalis.h"

#include "app/ChronalisDlg.h"
#include "app/CommandLine.h"
#include "platform/QtPlatformUi.h"
#include "res/Resources.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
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
    QApplication::setApplicationVersion(QString::fromLatin1(PROGRAM_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DESKTOP_FILE_NAME));
    QApplication::setWindowIcon(LoadAppIcon());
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

    QApplication app(argc, argv);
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

    const bool fileGiven = !line.taskFile.empty();
    CChronalisApp theApp(fileGiven ? line.taskFile : std::string(TaskFilePath()), fileGiven);
    theApp.InitInstance();
    return 0;
}
