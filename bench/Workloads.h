// The benchmark workloads: task sets generated from a fixed seed, so every
// run measures the same schedules.
#pragma once

#include "model/TaskFile.h"

#include <list>
#include <string>
#include <vector>

struct WorkloadTask {
    double period;
    double deadline; // 0: equal to the period
    double computation;
};

struct Workload {
    std::string name;
    std::vector<WorkloadTask> tasks; // in the order they are added
};

// (a) the two-task example: A period 5 computation 2, B period 10 computation 3.
Workload TwoTaskExample();

// n tasks with periods drawn log-uniformly from [shortest, longest], rounded
// to `decimals` decimal places (0: whole periods), and utilisations that sum
// to the given total (UUniFast), from the seed.
Workload GeneratedWorkload(const std::string& name, int n, double shortest, double longest, double utilisation,
                           unsigned seed, int decimals = 0);

// The five workloads (a) to (e) in order.
std::vector<Workload> AllWorkloads();

// (f) 300 tasks, periods 1-500, and (g) 500 tasks, periods 1-1000, both at
// utilisation 0.8: sets of tens of millions of events.
std::vector<Workload> LargeWorkloads();

// (h) 700 tasks, periods 1-1000, utilisation 0.8: a set of more than a
// hundred million events (119 M).
Workload HundredMillionWorkload();

// (c'), (e'), (f'), (g') and (h'): the task counts, period ranges,
// utilisations and seeds of (c), (e), (f), (g) and (h), with periods to three
// decimals. Their split points rarely coincide, where whole periods make
// many of them meet: the passes do their least favoured work here.
std::vector<Workload> DecimalWorkloads();

// Workload (c) with its periods drawn from 1 to 20, 50 and 100 instead of 1
// to 1000: sizes at which the literal passes still finish, to compare with.
std::vector<Workload> ScalingWorkloads();

// The tasks as the task file reader gives them: each named "task", priority
// 0, in the workload's order.
std::list<TaskInfo> WorkloadTasks(const Workload& w);

// The same task set as a task file (label CPU0, one record per line).
std::string TaskFileText(const Workload& w);
