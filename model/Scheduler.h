// The seam between the model service and a way of computing a schedule: a
// scheduler chooses the horizon of one processor's channels and fills their
// event lists up to it. The fixed-priority passes are the one there is
// (model/FixedPriorityScheduler.h). Qt-free.
#pragma once

#include "model/CancelToken.h"
#include "model/Horizon.h"

class CTaskChannel;

// What a schedule needs besides its tasks.
struct ScheduleOptions {
    // The horizon the user chose; the longest period by default.
    HorizonChoice horizon;
    // The horizon of a task set whose periods are all unusable, when above
    // the smallest usable period; otherwise the scheduler finds one.
    double horizonHint = 0.0;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // The horizon up to which the schedule of c[0..n-1] (in priority order,
    // c[0] highest) is computed, or NaN when it will not be: the user has
    // then been told why, through the platform's message boxes.
    virtual double PlanHorizon(CTaskChannel* const* c, int n, const ScheduleOptions& options) = 0;
    // Fills the event lists of c[0..n-1] up to horizon, telling the platform
    // how far it has come. When cancel is asked to stop, it ends early with
    // every list empty and returns false.
    virtual bool Compute(CTaskChannel* const* c, int n, double horizon, CancelToken& cancel) = 0;
};
