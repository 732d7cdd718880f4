// The program's command line: `chronalis [TASKFILE]`. Without a file the
// program reads the fixed task file, exactly as it always has. `--trace
// TRACE` opens a measured trace beside it (with `--trace-unit`,
// `--trace-offset` and `--map` as chronalis-export takes them).
#pragma once

#include "model/Trace.h"
#include "model/TraceCheck.h"

#include <string>
#include <vector>

struct CommandLine {
    // The task file to read; empty when none was given.
    std::string taskFile;
    // Set when the arguments make no sense; the program then prints it and
    // the usage on stderr and exits with status 2.
    std::string error;
    bool help = false;
    std::string trace; // empty: none
    TraceClock traceClock;
    TraceNameMap traceMap;
};

// args: the arguments after the program's name, once Qt has taken its own.
// "--" ends the options, so a file whose name starts with "-" can be given.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The usage text, naming the fixed task file.
std::string CommandLineUsage();
