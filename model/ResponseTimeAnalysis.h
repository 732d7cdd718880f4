// Exact worst-case response times of a preemptive fixed-priority scheduler
// for synchronous periodic tasks with arbitrary deadlines, by analysis of
// the level-i busy period. Qt-free.
#pragma once

#include <vector>

// One task as the analysis sees it, in priority order (index 0 highest).
struct RtaTask {
    double period = 0.0;
    double computation = 0.0;
};

enum class RtaOutcome {
    Bounded,   // wcrt holds the worst-case response time
    Unbounded, // the busy period does not end: utilisation over 1
    Unknown,   // parameters that are not finite, or a busy period too long to walk
};

struct RtaResult {
    RtaOutcome outcome = RtaOutcome::Unknown;
    double wcrt = 0.0;        // when Bounded
    int worstJob = 0;         // job q of the busy period with the largest response
    int busyPeriodJobs = 0;   // jobs of the task in its level-i busy period
    double utilisation = 0.0; // of the task and all above it
};

// A higher-priority release at k·T lies inside a window of length w when
// k·T < w - RTA_TOLERANCE, so exact multiples are decided one way.
constexpr double RTA_TOLERANCE = 1e-5;

// Releases k = 0, 1, ... of a task of this period with k·T < window - RTA_TOLERANCE.
double ReleasesInWindow(double period, double window);

// The analysis of task i against tasks 0 .. i-1. Tasks whose period is below
// the model's smallest usable period take no part as interferers, since the
// schedule never runs them; their own result is Unbounded. Computation times
// below 1e-6 count as 1e-6, the demand the schedule gives such jobs.
// With jobCompletions, also the analysed completion w_q of every job q of the
// busy period, in job order (the job released at q·T completes at w_q).
RtaResult AnalyseResponseTime(const std::vector<RtaTask>& tasks, int i,
                              std::vector<double>* jobCompletions = nullptr);

// The analysis of every task.
std::vector<RtaResult> AnalyseResponseTimes(const std::vector<RtaTask>& tasks);

// Schedulability bounds of rate-monotonic priorities on total utilisation.
double LiuLaylandBound(int n);                               // n(2^(1/n) - 1)
double HyperbolicProduct(const std::vector<RtaTask>& tasks); // prod(U_i + 1), bound 2
