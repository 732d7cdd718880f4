// Events, intervals and the time comparisons of the schedule model.
#pragma once

#include <cmath>
#include <cstddef>

// Event codes; 7 and 8 are free.
enum TaskEventKind {
    RELEASE = 1,
    START = 2,
    COMPLETE = 3,
    PREEMPTED = 4,
    BLOCK = 5, // defined, never generated
    RESUME = 6,
    DEADLINE = 9,
};

struct TaskEvent {
    int kind;
    double time;
};

struct TimeInterval {
    double start;
    double end;
};

// Tolerant time comparisons shared by every event pass; inline, since the
// passes make hundreds of millions of them.
constexpr double TIME_TOLERANCE = 1e-5;
inline bool IsEqual(double a, double b)
{
    return std::fabs(a - b) <= TIME_TOLERANCE;
}
inline bool IsLessEqual(double a, double b)
{
    return IsEqual(a, b) || a < b;
}
inline bool IsGreaterEqual(double a, double b)
{
    return IsEqual(a, b) || a > b;
}

// True when event b must stand before event a in a sorted list.
bool EventPrecedes(const TaskEvent& b, const TaskEvent& a);

// The kind's name in listings ("RELEASE", "DEADLINE", ...); "UNKNOWN" for
// any other number.
const char* EventKindName(int kind);

// Periods below this take no part in any pass: a pass advances by the
// period, so it would never reach the horizon.
constexpr double MIN_PERIOD = 1e-5;

// First size of the work buffer of intervals of the preemption and completion
// passes; it grows as a job needs.
constexpr int FREE_TIME_BUFFER = 128;

// The most intervals a job's walk over a list of `events` events can give
// while it moves forward: each but the last ends at a later PREEMPTED. A walk
// that needs more has come round again and would never end; it stops there.
inline size_t FreeTimeIntervalLimit(size_t events)
{
    const size_t limit = events + 1 > size_t(FREE_TIME_BUFFER) ? events + 1 : size_t(FREE_TIME_BUFFER);
    return limit < size_t(2147483647) ? limit : size_t(2147483647);
}

// The moment a job becomes ready: its release, or its predecessor's
// completion when that is later, since a task runs its jobs one after the
// other. A predecessor without a completion (NaN) holds nothing up.
inline double JobReadyTime(double release, double previousCompletion)
{
    return previousCompletion > release ? previousCompletion : release;
}
