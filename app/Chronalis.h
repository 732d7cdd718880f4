// The application object and the program's entry.
#pragma once

#include "model/TaskFile.h"

#include <string>

// Runs the main dialog modally and ends when it closes.
class CChronalisApp {
public:
    // taskFile: the task file the dialog reads, TaskFilePath() unless one was
    // given on the command line (bFileGiven: the title then names it).
    explicit CChronalisApp(const std::string& taskFile = TaskFilePath(), bool bFileGiven = false);

    // Runs the dialog; returns false whatever the dialog's result, so that
    // the application exits instead of running a message loop of its own.
    bool InitInstance();

    // The dialog's result of the last run: IDOK (Close) or IDCANCEL (Escape).
    int m_nDialogResult = 0;

private:
    std::string m_strTaskFile;
    bool m_bFileGiven = false;
};

// Puts the version record (program name and version) and the desktop
// identity on the running QApplication.
void ApplyVersionRecord();

// The program: the Qt application with the version record, the command line
// (chronalis [TASKFILE]), the platform UI, and InitInstance. Returns 0
// however the dialog was closed, 2 for arguments it cannot use.
int RunChronalis(int argc, char** argv);

// The one line the program prints when Qt finds no display to open, naming
// the cause from DISPLAY and WAYLAND_DISPLAY (either may be null) and the
// ways out; the program then ends with status 1.
std::string NoDisplayText(const char* display, const char* waylandDisplay);
