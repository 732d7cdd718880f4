#include "model/TaskEvent.h"

#include <cmath>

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

const char* EventKindName(int kind)
{
    switch (kind) {
    case RELEASE: return "RELEASE";
    case START: return "START";
    case COMPLETE: return "COMPLETE";
    case PREEMPTED: return "PREEMPTED";
    case BLOCK: return "BLOCK";
    case RESUME: return "RESUME";
    case DEADLINE: return "DEADLINE";
    default: return "UNKNOWN";
    }
}
