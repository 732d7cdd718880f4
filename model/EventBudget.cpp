// The event budget of the schedule driver. The estimate follows the passes
// loop by loop, in doubles: a count of 1e300 jobs is a number like any other
// here, where the passes themselves would never end.
#include "model/EventBudget.h"

#include "model/TaskChannel.h"
#include "platform/PlatformUi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Jobs that the passes walk for a channel: t runs from the start offset (or
// from 0, for the releases) by the period up to the horizon.
double JobsOf(const CTaskChannel& c, double horizon)
{
    const double first = std::min(c.m_start, 0.0);
    return std::max(0.0, (horizon - first) / c.m_period + 1.0);
}

// Release instants of a channel up to the horizon: the regions that the
// preemption pass walks for every busy interval of a higher task.
double RegionsOf(const CTaskChannel& c, double horizon)
{
    return std::max(0.0, horizon / c.m_period + 1.0);
}

// The figures of the channels that take part in the passes, in priority
// order, read into flat arrays once: the pair loops below run some fifty
// million times for ten thousand tasks. Every sum is still taken in the
// order of a loop over the channels.
struct ActiveChannels {
    ActiveChannels(const CTaskChannel* const* channels, int n, double horizon)
    {
        for (int i = 0; i < n; ++i) {
            const CTaskChannel& c = *channels[i];
            if (!c.HasUsablePeriod())
                continue;
            index.push_back(i);
            period.push_back(c.m_period);
            computation.push_back(c.m_computation > 0.0 ? c.m_computation : 0.0);
            jobs.push_back(JobsOf(c, horizon));
            regions.push_back(RegionsOf(c, horizon));
        }
    }

    size_t Count() const { return index.size(); }

    // Releases of lower channel j that a job of higher channel i spans.
    double SpannedReleases(size_t i, size_t j) const { return std::min(computation[i] / period[j], regions[j]); }

    std::vector<int> index; // in channels[]
    std::vector<double> period;
    std::vector<double> computation;
    std::vector<double> jobs;
    std::vector<double> regions;
};

// Events in each active channel's list: release, start, deadline and
// completion of every job, then the preemptions by every higher channel.
std::vector<double> EventsOfActive(const ActiveChannels& active)
{
    const size_t count = active.Count();
    std::vector<double> events(count);
    for (size_t i = 0; i < count; ++i)
        events[i] = 4.0 * active.jobs[i];
    for (size_t i = 0; i + 1 < count; ++i) {
        for (size_t j = i + 1; j < count; ++j) {
            // One pair per busy interval, two more for every release of the
            // lower task that the interval spans (it is split there).
            events[j] += active.jobs[i] * 2.0 * (1.0 + 2.0 * active.SpannedReleases(i, j));
        }
    }
    return events;
}

// A resource limit in bytes, or infinity when there is none.
double LimitBytes(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return INFINITY;
    return static_cast<double>(limit.rlim_cur);
}

// 0: the machine's budget.
double g_eventBudgetSet = 0.0;

} // namespace

double EventBudgetForMemory(double bytes)
{
    const double events = bytes / 2.0 / SCHEDULE_BYTES_PER_EVENT;
    // Written so that a size that is not a number gives the floor.
    return events > SCHEDULE_MIN_EVENT_BUDGET ? events : SCHEDULE_MIN_EVENT_BUDGET;
}

double UsableMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    double bytes = pages > 0 && pageSize > 0 ? static_cast<double>(pages) * static_cast<double>(pageSize) : 0.0;
    bytes = std::min({bytes, LimitBytes(RLIMIT_AS), LimitBytes(RLIMIT_DATA)});
    return bytes;
}

double ScheduleEventBudget()
{
    if (g_eventBudgetSet > 0.0)
        return g_eventBudgetSet;
    static const double machine = EventBudgetForMemory(UsableMemoryBytes());
    return machine;
}

void SetScheduleEventBudget(double events)
{
    g_eventBudgetSet = events > 0.0 ? events : 0.0;
}

bool ScheduleWorkEstimate::FitsBudget() const
{
    // Written so that a figure that is not a number does not fit.
    return events <= ScheduleEventBudget() && largestChannelEvents <= SCHEDULE_CHANNEL_EVENT_BUDGET
        && walkSteps <= SCHEDULE_WALK_BUDGET && reorderSteps <= SCHEDULE_REORDER_BUDGET;
}

ScheduleWorkEstimate EstimateScheduleWork(const CTaskChannel* const* channels, int n, double horizon)
{
    ScheduleWorkEstimate work;
    const ActiveChannels active(channels, n, horizon);
    const size_t count = active.Count();
    const std::vector<double> channelEvents = EventsOfActive(active);
    for (size_t i = 0; i < count; ++i) {
        work.jobs += active.jobs[i];
        if (work.shortestPeriod == 0.0 || active.period[i] < work.shortestPeriod)
            work.shortestPeriod = active.period[i];
    }

    for (size_t i = 0; i + 1 < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
            work.walkSteps += active.jobs[i] * active.regions[j];

    // Each whole release a job spans adds a piece that is put in order over
    // the lower channel's list.
    for (size_t i = 0; i + 1 < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
            work.reorderSteps += active.jobs[i] * std::floor(active.SpannedReleases(i, j)) * channelEvents[j];

    for (const double e : channelEvents) {
        work.events += e;
        // Written so that a list that is not a number counts as the largest.
        if (!(e <= work.largestChannelEvents))
            work.largestChannelEvents = e;
    }
    return work;
}

std::vector<double> EstimateChannelEvents(const CTaskChannel* const* channels, int n, double horizon)
{
    const ActiveChannels active(channels, n, horizon);
    const std::vector<double> activeEvents = EventsOfActive(active);
    std::vector<double> events(static_cast<size_t>(std::max(n, 0)), 0.0);
    for (size_t k = 0; k < active.Count(); ++k)
        events[static_cast<size_t>(active.index[k])] = activeEvents[k];
    return events;
}

std::string ScheduleBudgetText(const ScheduleWorkEstimate& work, double horizon)
{
    char text[768];
    std::snprintf(text, sizeof text,
                  "The schedule of this task set is too large to compute. Over the horizon of %.6g it "
                  "would need about %.3g events (at most %.0f are allowed), up to %.3g of them for one task "
                  "(at most %.0f), about %.3g steps of the preemption pass (at most %.0f) and about %.3g "
                  "steps to order the pieces of jobs that span releases of lower tasks (at most %.0f). The "
                  "shortest period is %.6g. The chart stays empty.",
                  horizon, work.events, ScheduleEventBudget(), work.largestChannelEvents,
                  SCHEDULE_CHANNEL_EVENT_BUDGET, work.walkSteps, SCHEDULE_WALK_BUDGET, work.reorderSteps,
                  SCHEDULE_REORDER_BUDGET, work.shortestPeriod);
    return text;
}

bool CheckScheduleBudget(const CTaskChannel* const* channels, int n, double horizon)
{
    const ScheduleWorkEstimate work = EstimateScheduleWork(channels, n, horizon);
    if (work.FitsBudget())
        return true;
    AfxMessageBox(ScheduleBudgetText(work, horizon), AppTitle());
    return false;
}

namespace {

// The latest release k * P before the horizon, k >= 0 a whole number.
double LatestReleaseBefore(double period, double horizon)
{
    const double jobsBefore = std::ceil(horizon / period) - 1.0;
    if (!(jobsBefore > 0.0))
        return 0.0;
    const double release = jobsBefore * period;
    return release < horizon ? release : (jobsBefore - 1.0) * period;
}

// The computation time a job asks the passes for: GetFreeTimeBound lengthens
// a demand below 1e-6 to 1e-6.
double DemandOf(const CTaskChannel& c)
{
    return c.m_computation < 1e-6 ? 1e-6 : c.m_computation;
}

const char* NameOf(const CTaskChannel& c)
{
    return c.m_name.GetString() ? c.m_name.GetString() : "";
}

} // namespace

bool TimeResolution::Fits() const
{
    // Written so that a figure that is not a number does not fit.
    return spacing <= shortestDuration * TIME_RESOLUTION_FRACTION;
}

TimeResolution EstimateTimeResolution(const CTaskChannel* const* channels, int n, double horizon)
{
    TimeResolution r;
    r.shortestDuration = TIME_TOLERANCE;
    for (int i = 0; i < n; ++i) {
        const CTaskChannel& c = *channels[i];
        if (!c.HasUsablePeriod())
            continue;
        const double release = LatestReleaseBefore(c.m_period, horizon);
        if (r.latestChannel < 0 || release > r.latestRelease) {
            r.latestRelease = release;
            r.latestChannel = i;
        }
        const double demand = DemandOf(c);
        if (demand < r.shortestDuration) {
            r.shortestDuration = demand;
            r.shortestChannel = i;
        }
    }
    r.spacing = std::nextafter(r.latestRelease, HUGE_VAL) - r.latestRelease;
    return r;
}

std::string TimeResolutionText(const TimeResolution& r, const CTaskChannel* const* channels, double horizon)
{
    char shortest[256];
    if (r.shortestChannel >= 0)
        std::snprintf(shortest, sizeof shortest, "the computation time %.6g of task %s", r.shortestDuration,
                      NameOf(*channels[r.shortestChannel]));
    else
        std::snprintf(shortest, sizeof shortest, "the tolerance %.6g of the time comparisons", r.shortestDuration);
    const char* latest = r.latestChannel >= 0 ? NameOf(*channels[r.latestChannel]) : "";
    char text[768];
    std::snprintf(text, sizeof text,
                  "The times of this task set are too large for its shortest durations. Task %s has a job "
                  "released at %.6g, before the horizon of %.6g; neighbouring times there lie %.3g apart, more "
                  "than 1/%.0f of %s, so the schedule cannot be computed exactly. The chart stays empty.",
                  latest, r.latestRelease, horizon, r.spacing, 1.0 / TIME_RESOLUTION_FRACTION, shortest);
    return text;
}

bool CheckTimeResolution(const CTaskChannel* const* channels, int n, double horizon)
{
    const TimeResolution r = EstimateTimeResolution(channels, n, horizon);
    if (r.Fits())
        return true;
    AfxMessageBox(TimeResolutionText(r, channels, horizon), AppTitle());
    return false;
}
