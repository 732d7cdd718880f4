// The computed schedule as a trace: what a measurement of a system that ran
// exactly as the chart shows would record. Qt-free.
#pragma once

#include "model/TaskChannel.h"
#include "model/Trace.h"

#include <vector>

// One thread per channel, named after its task, in the channels' order:
// each job released within the horizon that the completion pass completed
// gives its execution stretches (the intervals the completion pass walked),
// its release and its completion; a job without a completion gives its
// release only. Marks: each deadline at or before the horizon as
// "deadline", and the chart's missed ones also as "miss".
Trace TraceOfSchedule(const std::vector<const CTaskChannel*>& channels, double horizon);
