// Measurements made in a child process, so that a slow or memory-hungry run
// cannot stall or distort the benchmark process itself.
#pragma once

#include "Workloads.h"

#include <functional>

struct ChildMeasurement {
    bool finished = false; // within the time limit
    double seconds = 0.0;  // per run
    double peakBytes = 0.0; // resident memory the run added at its peak
};

// Runs `work` in a child process, repeating it until at least minSeconds have
// passed (at least once), and reports the mean time per run and the peak of
// resident memory above what the child held before the first run. The child
// is stopped after limitSeconds.
ChildMeasurement MeasureInChild(const std::function<void()>& work, double minSeconds, double limitSeconds);

// The schedule of a workload as the program computes it (priority sort by
// period, then the driver); returns the number of events.
long ScheduleWithProgram(const Workload& w);

// The same schedule by the literal passes of the reference.
long ScheduleWithLiteral(const Workload& w);
