// The event budget: an estimate, made before the passes run, of how much
// work the schedule of one processor would take over its horizon, and the
// refusal of a task set whose schedule would not fit. Periods of 1e-5 beside
// 1e5, or 1e300 beside 1, would otherwise keep the passes running (and the
// event lists growing) for hours.
#pragma once

#include <string>
#include <vector>

class CTaskChannel;

// The events a processor's three passes may add in all follow the machine:
// the lists may take half of the memory the process can use, at
// SCHEDULE_BYTES_PER_EVENT each, but never fewer than
// SCHEDULE_MIN_EVENT_BUDGET events. An event is 16 bytes; the passes'
// indices and the lists' reserve bring the passes' measured peak to about
// 16.5-19 bytes per event on the large benchmark sets (about 20 on small
// ones, where fixed costs count), and 64 leaves room for the chart's own
// copies and the rest of the program. On a machine with 24 GB that allows about 190 million events.
constexpr double SCHEDULE_BYTES_PER_EVENT = 64.0;
// The floor, and the fixed budget of runs that must not follow the machine
// (the fuzz targets run under a 2 GB memory cap): 10 million events, about
// 160 MB of lists. The largest benchmark workload of the ordinary sizes (200
// tasks with periods 1 to 500) needs about 5.7 million.
constexpr double SCHEDULE_MIN_EVENT_BUDGET = 10e6;

// The events that bytes of memory allow, by the rule above.
double EventBudgetForMemory(double bytes);
// The memory this process can use: the physical memory, or less when a limit
// on its address space or data segment says so (ulimit -v, ulimit -d).
double UsableMemoryBytes();
// The event budget in force: the one set by SetScheduleEventBudget, or else
// EventBudgetForMemory(UsableMemoryBytes()), computed once.
double ScheduleEventBudget();
// Sets the event budget for the rest of the run (the tool's --max-events);
// 0 returns to the machine's budget.
void SetScheduleEventBudget(double events);

// Most events in the list of any one task. Every job of a task searches its
// own list, so the passes' work grows with the square of the longest list;
// the benchmark workloads hold at most about 35,000 events in one list.
constexpr double SCHEDULE_CHANNEL_EVENT_BUDGET = 2e6;

// Most steps of the region walk of the preemption pass: every job of a
// higher task walks the release instants of each lower task up to the
// horizon, so a lower task of tiny period makes the walk long even when few
// events come out of it. The largest benchmark workload, 500 tasks with
// periods 1 to 1000, needs about 3.5 billion; a step is a few comparisons.
constexpr double SCHEDULE_WALK_BUDGET = 2e10;

// Most steps of putting in order the pieces of jobs that span releases of a
// lower task. Such a job is split at every release it spans, and its pieces
// reach back over the lower task's list, so the exact event order must be
// restored over that list once for each piece: a task whose computation time
// is many times a lower task's period makes this work grow with the square of
// the events. The benchmark workloads have no such jobs; a step is a few
// nanoseconds.
constexpr double SCHEDULE_REORDER_BUDGET = 5e9;

// The estimate for one processor. All figures are doubles, so that no
// task set can overflow them; a figure that is not a number counts as over
// budget.
struct ScheduleWorkEstimate {
    double jobs = 0.0;                 // jobs of all channels that take part
    double events = 0.0;               // events the passes would add
    double largestChannelEvents = 0.0; // of those, the most in one task's list
    double walkSteps = 0.0;            // steps of the preemption pass's region walk
    double reorderSteps = 0.0;         // steps of ordering the pieces of spanning jobs
    double shortestPeriod = 0.0;       // of the channels that take part; 0 if none
    bool FitsBudget() const;
};

// Estimates the passes over channels[0..n-1], in priority order (index 0
// highest), for the horizon. Channels whose period is below MIN_PERIOD take
// no part in any pass and cost nothing. A channel of period P has about
// H / P + 1 jobs; each adds a release, a start, a deadline and a completion,
// and to every lower channel one PREEMPTED/RESUME pair, two more for each of
// that channel's release instants its computation time spans.
// O(n^2) in the number of channels, like the preemption pass itself.
ScheduleWorkEstimate EstimateScheduleWork(const CTaskChannel* const* channels, int n, double horizon);

// The events the passes would add to each of channels[0..n-1], the figures
// that EstimateScheduleWork sums; 0 for a channel that takes no part.
std::vector<double> EstimateChannelEvents(const CTaskChannel* const* channels, int n, double horizon);

// The text of the refusal: "The schedule of this task set is too large to
// compute. ..." with the figures of the estimate and the budgets.
std::string ScheduleBudgetText(const ScheduleWorkEstimate& work, double horizon);

// Estimates the work and, when it does not fit, tells the user why with a
// message box (the application's title as caption) and returns false: the
// driver then computes nothing and the chart stays empty.
bool CheckScheduleBudget(const CTaskChannel* const* channels, int n, double horizon);

// Largest part of a task set's shortest duration that the spacing of doubles
// may reach at its latest job release before the horizon. Beyond it, adding
// the duration to a time there loses much of it or all of it (1e20 + 1e-7
// is 1e20), and the tolerance of the time comparisons is below the rounding
// of every sum: jobs would complete twice or never, and the chart would show
// a wrong schedule as if it were right.
constexpr double TIME_RESOLUTION_FRACTION = 1.0 / 8;

// The finest time a task set needs beside the coarsest it reaches.
struct TimeResolution {
    double latestRelease = 0.0; // latest job release of any task before the horizon
    int latestChannel = -1;     // the channel released there
    double spacing = 0.0;       // between neighbouring doubles at latestRelease
    // The shortest computation time (the passes lengthen any below 1e-6 to
    // 1e-6), or TIME_TOLERANCE when that is shorter.
    double shortestDuration = 0.0;
    int shortestChannel = -1; // the channel of that computation time; -1: the tolerance
    bool Fits() const;
};

// Finds the latest job release before the horizon and the shortest duration
// over channels[0..n-1] (only those whose period is usable take part). A job
// released at the horizon itself is not counted: its events lie at the end of
// the chart or beyond it. O(n).
TimeResolution EstimateTimeResolution(const CTaskChannel* const* channels, int n, double horizon);

// The text of the refusal, naming the tasks and the figures.
std::string TimeResolutionText(const TimeResolution& resolution, const CTaskChannel* const* channels,
                               double horizon);

// When the times are too coarse for the durations, tells the user with a
// message box (the application's title as caption) and returns false: the
// driver then computes nothing and the chart stays empty.
bool CheckTimeResolution(const CTaskChannel* const* channels, int n, double horizon);
