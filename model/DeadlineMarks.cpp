// The deadline rule of the chart's event walk, shared with the report.
#include "model/DeadlineMarks.h"

DeadlineMark JudgeDeadline(const CTaskChannel& channel, double time, bool jobCompleted)
{
    if (jobCompleted)
        return DeadlineMark::Met;
    if (!channel.HasEvent(time, COMPLETE))
        return DeadlineMark::Missed;
    return DeadlineMark::Unmarked;
}

DeadlineMark CDeadlineWalk::Step(const CTaskChannel& channel, const TaskEvent& event)
{
    switch (event.kind) {
    case RELEASE: m_completed = false; break;
    case COMPLETE: m_completed = true; break;
    case DEADLINE: return JudgeDeadline(channel, event.time, m_completed);
    default: break;
    }
    return DeadlineMark::Unmarked;
}

std::vector<DeadlineVerdict> JudgeDeadlines(const CTaskChannel& channel, double horizon)
{
    std::vector<DeadlineVerdict> verdicts;
    CDeadlineWalk walk;
    const int count = channel.GetEventCount();
    for (int e = 0; e < count; ++e) {
        const TaskEvent& event = channel.GetEvent(e);
        if (event.time > horizon)
            break; // the list is in time order
        const DeadlineMark mark = walk.Step(channel, event);
        if (event.kind == DEADLINE)
            verdicts.push_back({event.time, mark});
    }
    return verdicts;
}
