// Chronalis: a viewer for the schedules of fixed-priority real-time task sets.
#include "app/Chronalis.h"
#include "app/CommandLine.h"
#include "res/VersionText.h"

#include "GitRevision.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before the Qt application exists: neither needs a display.
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(VersionText("chronalis", CHRONALIS_GIT_REVISION).c_str(), stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(CommandLineUsage().c_str(), stdout);
        return 0;
    }
    return RunChronalis(argc, argv);
}
