// Exact worst-case response times of a preemptive fixed-priority scheduler
// for synchronous periodic tasks with arbitrary deadlines, by analysis of
// the level-i busy period. Qt-free.
#pragma once

#include <atomic>
#include <vector>

class CancelToken;

// One task as the analysis sees it, in priority order (index 0 highest).
struct RtaTask {
    double period = 0.0;
    double computation = 0.0;
};

enum class RtaOutcome {
    Bounded,   // wcrt holds the worst-case response time
    Unbounded, // the busy period does not end: utilisation over 1
    Unknown,   // see RtaUnknownCause
};

// Why an outcome is Unknown.
enum class RtaUnknownCause {
    None,       // the outcome is known
    Parameters, // a period or computation that is not finite
    Overflow,   // the busy period's length exceeds what a double holds
    Budget,     // the work budget of the analysis ran out first
    Cancelled,  // the analysis was asked to stop
};

struct RtaResult {
    RtaOutcome outcome = RtaOutcome::Unknown;
    RtaUnknownCause unknownCause = RtaUnknownCause::Parameters;
    double wcrt = 0.0;        // when Bounded
    int worstJob = 0;         // job q of the busy period with the largest response
    int busyPeriodJobs = 0;   // jobs of the task in its level-i busy period
    double busyPeriod = 0.0;  // its length: the completion of its last job
    double utilisation = 0.0; // of the task and all above it
};

// A higher-priority release at k·T lies inside a window of length w when
// k·T < w - RTA_TOLERANCE, so exact multiples are decided one way.
constexpr double RTA_TOLERANCE = 1e-5;

// The work one task's analysis may take, and the work the analysis of a
// whole set may take, in evaluations of one higher task's releases. The
// total keeps a set of thousands of tasks to about a second; the tasks
// analysed after it runs out are Unknown (cause Budget).
constexpr long long RTA_TASK_WORK = 50'000'000;
constexpr long long RTA_TOTAL_WORK = 400'000'000;

// Releases k = 0, 1, ... of a task of this period with k·T < window - RTA_TOLERANCE.
double ReleasesInWindow(double period, double window);

// True when the sum of computation / period over the tasks is above 1 in
// exact arithmetic on the given doubles, as far as a sum carried to about
// 100 bits can tell; a sum within a few units of 2^-100 of 1 counts as not
// above, so the busy period walk decides it.
bool UtilisationAboveOne(const std::vector<RtaTask>& tasks);

// The analysis of task i against tasks 0 .. i-1. Tasks whose period is below
// the model's smallest usable period take no part as interferers, since the
// schedule never runs them; their own result is Unbounded. Computation times
// below 1e-6 count as 1e-6, the demand the schedule gives such jobs.
// With jobCompletions, also the analysed completion w_q of every job q of the
// busy period, in job order (the job released at q·T completes at w_q).
RtaResult AnalyseResponseTime(const std::vector<RtaTask>& tasks, int i,
                              std::vector<double>* jobCompletions = nullptr);

// The analysis of every task within RTA_TOTAL_WORK (or totalWork). It stops
// early when cancel is set (the rest are Unknown, cause Cancelled), and
// counts the tasks done in tasksDone, for a watcher on another thread.
std::vector<RtaResult> AnalyseResponseTimes(const std::vector<RtaTask>& tasks, const CancelToken* cancel = nullptr,
                                            std::atomic<int>* tasksDone = nullptr,
                                            long long totalWork = RTA_TOTAL_WORK);

// Schedulability bounds of rate-monotonic priorities on total utilisation.
double LiuLaylandBound(int n);                               // n(2^(1/n) - 1)
double HyperbolicProduct(const std::vector<RtaTask>& tasks); // prod(U_i + 1), bound 2
