// A minimal event-driven preemptive fixed-priority simulator, written apart
// from the schedule passes as the yardstick of their speed: a heap of
// releases drives one processor, a bitmap of the tasks with waiting jobs
// picks the highest, what runs is kept as segments, and the per-task lists
// of the same event kinds are written from those.
#pragma once

#include "model/TaskEvent.h"

#include <vector>

struct BaselineTask {
    double period;
    double deadline; // below 1e-5: equal to the period
    double computation;
};

// The event lists of tasks in priority order (index 0 highest), every job
// released at 0, P, 2P, ... up to the horizon. Each list holds RELEASE, START
// and DEADLINE per job, COMPLETE where the job ends, and a PREEMPTED/RESUME
// pair for every segment in which a higher task runs, cut at the task's own
// releases inside it. Within one list the events are in no particular order.
std::vector<std::vector<TaskEvent>> SimulateBaseline(const std::vector<BaselineTask>& tasks, double horizon);
