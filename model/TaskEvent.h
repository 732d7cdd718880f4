// Events, intervals and the time comparisons of the schedule model.
#pragma once

#include <cmath>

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

// Size of the work buffer of intervals of the preemption and completion passes.
constexpr int FREE_TIME_BUFFER = 128;
