#include "model/TaskEvent.h"

#include <cmath>

bool IsEqual(double a, double b)
{
    return std::fabs(a - b) <= TIME_TOLERANCE;
}

bool IsLessEqual(double a, double b)
{
    return IsEqual(a, b) || a < b;
}

bool IsGreaterEqual(double a, double b)
{
    return IsEqual(a, b) || a > b;
}

bool EventPrecedes(const TaskEvent& b, const TaskEvent& a)
{
    if (b.time < a.time)
        return true;
    if (b.time != a.time)
        return false;
    switch (b.kind) {
    case COMPLETE: return a.kind == RELEASE || a.kind == START;
    case RELEASE: return a.kind == START;
    case RESUME: return a.kind == PREEMPTED;
    case DEADLINE: return a.kind != DEADLINE;
    default: return false;
    }
}
