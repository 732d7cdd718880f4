// What an edit changed in the analysis: per task, its worst-case response
// time, whether it is schedulable, and its slack (deadline - wcrt), each
// against the report of the task file as saved.
#pragma once

#include "model/ScheduleReport.h"

#include <string>
#include <vector>

struct TaskChange {
    std::string name;
    bool added = false; // no task of that name in the saved file
    bool wcrtChanged = false;
    bool schedulableChanged = false;
    bool slackChanged = false;
    double wcrtBefore = 0.0; // NaN where the analysis had no bound
    double wcrtAfter = 0.0;
    std::string schedulableBefore; // "yes", "no" or "unknown"
    std::string schedulableAfter;
    double slackBefore = 0.0; // NaN where the analysis had no bound
    double slackAfter = 0.0;
};

// The tasks of now whose wcrt, schedulability or slack differ from saved,
// in now's order. Tasks are matched by name, the k-th of a name with the
// k-th; one without a match is added.
std::vector<TaskChange> CompareReports(const ScheduleReport& saved, const ScheduleReport& now);

// "Telemetry: wcrt 28 -> 8 (-20), schedulable no -> yes, slack -16 -> 4 (+20)".
std::string TaskChangeText(const TaskChange& change);
