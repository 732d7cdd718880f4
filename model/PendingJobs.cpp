#include "model/PendingJobs.h"

#include <algorithm>
#include <cmath>

std::vector<TimeInterval> PendingJobSpans(const CTaskChannel& channel, double horizon)
{
    std::vector<double> releases;
    std::vector<double> completions;
    const int count = channel.GetEventCount();
    const TaskEvent* events = count > 0 ? channel.GetEvents() : nullptr;
    for (int e = 0; e < count; ++e) {
        const TaskEvent& event = events[e];
        if (event.time > horizon)
            break;
        if (std::isnan(event.time))
            continue; // no place in time
        if (event.kind == RELEASE)
            releases.push_back(event.time);
        else if (event.kind == COMPLETE)
            completions.push_back(event.time);
    }
    // Lists from the passes are in time order already; lists made by hand
    // need not be.
    if (!std::is_sorted(releases.begin(), releases.end()))
        std::sort(releases.begin(), releases.end());
    if (!std::is_sorted(completions.begin(), completions.end()))
        std::sort(completions.begin(), completions.end());

    std::vector<TimeInterval> spans;
    for (size_t k = 0; k < releases.size(); ++k) {
        const double start = releases[k];
        const double end = k < completions.size() ? completions[k] : INFINITY;
        if (!(start <= end))
            continue; // a completion before its release pends nothing
        // The releases grow, so a span can only reach back into the last one.
        if (!spans.empty() && start <= spans.back().end)
            spans.back().end = std::max(spans.back().end, end);
        else
            spans.push_back({start, end});
    }
    return spans;
}
