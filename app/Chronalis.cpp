#include "app/Chronalis.h"

#include "app/ChronalisDlg.h"
#include "platform/QtPlatformUi.h"
#include "res/Resources.h"

#include <QApplication>

CChronalisApp::CChronalisApp(const std::string& taskFile) : m_strTaskFile(taskFile) {}

bool CChronalisApp::InitInstance()
{
    // The controls' look is Qt's style; there is nothing to switch on.
    CChronalisDlg dlg(nullptr, m_strTaskFile);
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
    QApplication app(argc, argv);
    ApplyVersionRecord();

    // Message boxes become modal QMessageBoxes, debug lines go to stderr.
    QtPlatformUi ui;

    CChronalisApp theApp;
    theApp.InitInstance();
    return 0;
}
