#include "app/CommandLine.h"

#include "model/TaskFile.h"

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    bool optionsEnded = false;
    bool haveFile = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            line.help = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            line.error = "unknown option '" + arg + "'";
            return line;
        } else if (haveFile) {
            line.error = "more than one task file given";
            return line;
        } else if (arg.empty()) {
            line.error = "the task file name is empty";
            return line;
        } else {
            line.taskFile = arg;
            haveFile = true;
        }
    }
    return line;
}

std::string CommandLineUsage()
{
    return std::string("Usage: chronalis [OPTION]... [TASKFILE]\n"
                       "\n"
                       "Reads the task set in TASKFILE (default ")
        + TaskFilePath()
        + "), orders the tasks of processor 0\n"
          "by period, computes their preemptive fixed-priority schedule and shows it as\n"
          "a zoomable, scrollable, printable time chart in a window. The window reloads\n"
          "the file when it changes on disk, and on F5.\n"
          "\n"
          "  --help        show this text and exit\n"
          "  --version     print the version and exit\n"
          "  --            ends the options; a TASKFILE may then start with '-'\n";
}
