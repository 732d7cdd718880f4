#include "model/EventTimes.h"

std::vector<double> EventTimesWithin(const CTaskChannel& channel, int kind, double horizon)
{
    std::vector<double> times;
    for (int e = 0; e < channel.GetEventCount(); ++e) {
        const TaskEvent& event = channel.GetEvent(e);
        if (event.time > horizon)
            break; // the chart's walk stops here
        if (event.kind == kind)
            times.push_back(event.time);
    }
    return times;
}
