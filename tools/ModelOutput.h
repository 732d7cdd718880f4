// chronalis-export on a TOML task file: the schedule of each processor asked
// for (--processor NAME|all, the first by default) as --events lists it, and
// its report with the model's columns (offset, jitter, blocking, processor).
// A processor without offsets, jitter or sections is scheduled by the
// channel passes, as its whitespace-format twin; any other by the model's
// engine.
#pragma once

#include "model/Horizon.h"
#include "tools/ReportOutput.h"

#include <string>

struct ModelRunOptions {
    bool events = false;
    bool report = false;
    ReportFormat format = ReportFormat::Text;
    std::string processor; // a processor's name, "all", or empty for the first
    HorizonChoice horizon;
};

// Reads, schedules and prints; returns the exit status (1: the file cannot
// be read or is not a task set, 2: no such processor or horizon, with a
// message on stderr).
int RunModelFile(const std::string& path, const ModelRunOptions& options);
