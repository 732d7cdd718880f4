// What the chart shows of one job of a channel: its release, when it first
// ran, completion, response, deadline with the chart's verdict, and
// preemptions.
#pragma once

#include "model/TaskChannel.h"

#include <string>

struct JobDetails {
    int job = -1; // 0-based; -1 when there is no job at that time
    double release = 0.0;
    bool started = false;   // the completion pass says where it first ran
    double start = 0.0;     // the start of its first execution stretch
    bool completed = false; // the completion pass gave it a completion
    double completion = 0.0;
    double deadline = 0.0;
    bool deadlineMissed = false;
    int preemptions = 0; // stretches of higher tasks' work, adjacent ones as one, from release to completion
};

// The job of the channel released last at or before time, within the horizon.
JobDetails DescribeJobAt(const CTaskChannel& channel, double time, double horizon);

// The details as lines of text for the user (task name first).
std::string JobDetailsText(const CTaskChannel& channel, const JobDetails& job, double horizon);
