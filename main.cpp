// Chronalis: a viewer for the schedules of fixed-priority real-time task sets.
#include "app/Chronalis.h"
#include "model/TaskFile.h"
#include "res/VersionText.h"

#include "GitRevision.h"

#include <cstdio>
#include <cstring>

namespace {

void PrintUsage()
{
    std::printf("Usage: chronalis [--help | --version]\n"
                "\n"
                "Reads the task set in %s, orders the tasks of processor 0 by\n"
                "period, computes their preemptive fixed-priority schedule and shows it as\n"
                "a zoomable, scrollable, printable time chart in a window.\n"
                "\n"
                "  --help        show this text and exit\n"
                "  --version     print the version and exit\n",
                TaskFilePath());
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before the Qt application exists: neither needs a display.
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(VersionText("chronalis", CHRONALIS_GIT_REVISION).c_str(), stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        PrintUsage();
        return 0;
    }
    return RunChronalis(argc, argv);
}
