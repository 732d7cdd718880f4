// How the chart judges each deadline of a channel: the walk over the list up
// to the horizon, in which a COMPLETE marks the current job done until the
// next RELEASE. The chart's deadline glyphs and the schedule report both use
// it, so the report's count of missed deadlines is the count of red marks.
#pragma once

#include "model/TaskChannel.h"

enum class DeadlineMark {
    Met,     // the job completed before its deadline event: a green line
    Missed,  // not completed, and no completion at that very time: a red mark
    Unmarked // not completed yet, but a completion at the same time: nothing drawn
};

// The judgement of a DEADLINE event at time, given whether the walk has seen
// the current job complete.
DeadlineMark JudgeDeadline(const CTaskChannel& channel, double time, bool jobCompleted);

// Follows a channel's events in list order as the chart's walk does.
class CDeadlineWalk {
public:
    // Takes the next event; for a DEADLINE returns its judgement, otherwise Unmarked.
    DeadlineMark Step(const CTaskChannel& channel, const TaskEvent& event);
    bool JobCompleted() const { return m_completed; }

private:
    bool m_completed = false;
};

// One deadline as drawn on the chart.
struct DeadlineVerdict {
    double time;
    DeadlineMark mark;
};

// Every deadline event of the channel at or before the horizon, with its
// judgement, in list order (the chart's walk stops at the first event past
// the horizon).
std::vector<DeadlineVerdict> JudgeDeadlines(const CTaskChannel& channel, double horizon);
