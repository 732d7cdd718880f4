// Measurements made in a child process, so that a slow or memory-hungry run
// cannot stall or distort the benchmark process itself.
#pragma once

#include "BaselineSimulator.h"
#include "Workloads.h"

#include <chrono>
#include <functional>

// Seconds of the steady clock since start.
inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct ChildMeasurement {
    bool finished = false;      // within the time limit
    double seconds = 0.0;       // per run
    double peakBytes = 0.0;     // resident memory the run added at its peak
    double tally = 0.0;         // what `tally` counted after the runs
    double userSeconds = 0.0;   // processor time per run in the program itself
    double systemSeconds = 0.0; // and in the system on its behalf (page faults above all)
};

// Runs `work` in a child process, repeating it until the times it reports
// (seconds) add up to at least minSeconds (at least once), and reports the
// mean time per run and the peak of resident memory above what the child held
// before the first run, and what `tally` (if given) returns in the child after
// the runs, such as the events the work made, and the child's processor time
// per run, split into its own and the system's. The child is stopped after
// limitSeconds.
ChildMeasurement MeasureInChild(const std::function<double()>& work, double minSeconds, double limitSeconds,
                                const std::function<double()>& tally = {});

// A workload's tasks added to the model service and put in priority order
// (by period), ready for the schedule.
class ProgramSchedule {
public:
    explicit ProgramSchedule(const Workload& w);
    ~ProgramSchedule();
    // Computes the schedule; returns the seconds it took.
    double Run();
    long EventCount() const;

private:
    struct Model;
    Model* m_model;
};

// The same task set for the literal passes: the parameters the priority sort
// left, in priority order, and the horizon.
class LiteralSchedule {
public:
    explicit LiteralSchedule(const Workload& w);
    ~LiteralSchedule();
    // Runs the literal passes; returns the seconds they took.
    double Run();

private:
    struct Channels;
    Channels* m_channels;
};

// The baseline's input for a workload: the parameters and priority order the
// program's period sort leaves, and the driver's horizon (the longest period,
// for these task sets).
struct BaselineInput {
    std::vector<BaselineTask> tasks;
    double horizon = 0.0;
};
BaselineInput BaselineInputFor(const Workload& w);
