// Where a channel's jobs are pending: from each job's release to its
// completion. Job k is the channel's k-th release and its completion the
// k-th completion in time order, since the jobs of a task run one after
// another in release order. The chart's jobs-only view draws higher-priority
// work only there.
#pragma once

#include "model/TaskChannel.h"

#include <vector>

// The union of the pending intervals of the channel's jobs, from the events
// up to the first one past the horizon (where the chart's walk stops): in
// time order, disjoint, each closed; intervals that meet or overlap are
// merged. A job without a completion among those events is pending for
// ever: its interval ends at infinity.
std::vector<TimeInterval> PendingJobSpans(const CTaskChannel& channel, double horizon);
