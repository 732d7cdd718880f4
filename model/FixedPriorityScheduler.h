// The fixed-priority scheduler: the horizon of the longest period (or the
// one the user chose), the event budget and time resolution checks, and the
// periodic, preemption and completion passes of the task channels.
#pragma once

#include "model/Scheduler.h"

class CTaskChannel;

class FixedPriorityScheduler : public Scheduler {
public:
    // The longest period, at most 50 times the shortest one, or the chosen
    // horizon; NaN, with a message, when there is none or the schedule would
    // not fit the event budget or the time resolution.
    double PlanHorizon(CTaskChannel* const* c, int n, const ScheduleOptions& options) override;
    // RunSchedulePasses.
    bool Compute(CTaskChannel* const* c, int n, double horizon, CancelToken& cancel) override;
};

// Auxiliary functions of the horizon choice.
double LcmOfPeriods(const int* periods, int n);
double Lcm(double a, double b);
double LcmStep(double a, double b, double c);

// The periodic, preemption and completion passes over the channels of one
// processor in priority order, c[0] highest, with horizon H; every list is
// sorted after each pass and each pass ends with its progress line. When
// cancel (may be null) is asked to stop, the passes end after the job in hand,
// every list is emptied and the result is false.
bool RunSchedulePasses(CTaskChannel* const* c, int n, double H, CancelToken* cancel = nullptr);

// The message shown when a computation was stopped.
const char* ScheduleStoppedText();
// The stage the progress of the passes names while pass 0 (periodic), 1
// (preemption) or 2 (completion) runs.
const char* SchedulePassStage(int pass);
