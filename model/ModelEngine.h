// An event-driven preemptive fixed-priority schedule of one processor of the
// task-set model: releases at offset + k·T, queued jobs (a job is ready at its
// release or at its predecessor's completion, whichever is later), and
// critical sections under the immediate priority ceiling protocol (a job in a
// section runs at the resource's ceiling until it leaves it). Jitter is left
// to the analysis: releases are nominal. Qt-free.
//
// It writes the event kinds the chart draws, as the channel passes write
// them: RELEASE and START at each release, DEADLINE at release + deadline,
// COMPLETE at each completion, and in a task's list a PREEMPTED..RESUME
// stretch for every run of a higher task, split at the task's own releases.
// Where a ready job waits while a lower task runs inside a section, its list
// has a BLOCK..RESUME stretch.
#pragma once

#include "model/TaskEvent.h"
#include "model/TaskModel.h"

#include <vector>

class CTaskChannel;

// One job of a task in the engine's schedule.
struct EngineJob {
    double release = 0.0;
    double firstRun = 0.0;   // where it first ran
    double completion = 0.0; // its completion, after the horizon too
};

// A stretch of time one task's job ran without a break.
struct EngineRun {
    int rank = 0; // the task's place in the order
    double start = 0.0;
    double end = 0.0;
};

struct EngineChannel {
    int task = 0;                  // index into model.tasks
    std::vector<TaskEvent> events; // in the order of EventPrecedes
    std::vector<EngineJob> jobs;   // every job released up to the horizon
    int blockStretches = 0;        // BLOCK..RESUME stretches in events
};

struct EngineSchedule {
    int processor = 0;
    double horizon = 0.0;
    std::vector<int> order;              // task indices, highest priority first
    std::vector<EngineChannel> channels; // in that order
    std::vector<EngineRun> runs;         // every run, in time order
};

// The default horizon: the processor's longest period plus its largest offset.
double DefaultModelHorizon(const TaskModel& model, int processor);

// The schedule of the processor's tasks in `order` (highest priority first)
// for the releases up to `horizon` (within 1e-5, by repeated addition of the
// period as in the passes); every released job is run to its completion.
EngineSchedule RunModelEngine(const TaskModel& model, int processor, const std::vector<int>& order, double horizon);

// About how much RunModelEngine would do for the horizon: each job's
// release, start, deadline and completion, and for each task of the
// processor a PREEMPTED..RESUME pair per job, more where a job spans the
// shortest period; and the steps of its walk (its decision points times the
// tasks each looks at). Not a number when the releases would not advance (a
// period too small for the time it is added to).
struct EngineWorkEstimate {
    double jobs = 0.0;
    double events = 0.0;
    double steps = 0.0;
};
EngineWorkEstimate EstimateEngineWork(const TaskModel& model, int processor, double horizon);

// Appends the events to the channel's list, which then reads as the passes'
// lists read (the order of EventPrecedes holds).
void AppendEngineEvents(const EngineChannel& from, CTaskChannel& to);
