// The literal schedule passes. Kept deliberately naive: each step is a plain
// loop over the whole list, with no index or shortcut, so that any difference
// from the fast passes points at the fast passes.
#include "reference/LiteralSchedule.h"

#include "platform/PlatformUi.h"

#include <cmath>

namespace literal {

namespace {

bool Equal(double a, double b)
{
    return std::fabs(a - b) <= TIME_TOLERANCE;
}

// Also true when a exceeds b by no more than the tolerance, so a loop that adds up periods still
// reaches the horizon despite rounding.
bool LessEqual(double a, double b)
{
    return Equal(a, b) || a < b;
}

// Times are compared exactly, without the tolerance; the kind only breaks ties. At one instant
// DEADLINE comes before every other kind, COMPLETE before RELEASE before START, and RESUME before
// PREEMPTED. Other pairs, such as START and RESUME, have no order.
bool Precedes(const TaskEvent& b, const TaskEvent& a)
{
    if (b.time < a.time)
        return true;
    if (b.time != a.time)
        return false;
    switch (b.kind) {
    case COMPLETE: return a.kind == RELEASE || a.kind == START;
    case RELEASE: return a.kind == START;
    case RESUME: return a.kind == PREEMPTED;
    case DEADLINE: return a.kind != DEADLINE;
    default: return false;
    }
}

} // namespace

// An exchange sort that is not stable: times end up ascending, but tied events that Precedes
// leaves unordered stay wherever the swaps put them.
void SortEvents(TaskEvent* events, int n)
{
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (Precedes(events[j], events[i])) {
                const TaskEvent t = events[i];
                events[i] = events[j];
                events[j] = t;
            }
        }
    }
}

bool HasEvent(const TaskEvent* events, int n, double time, int kind)
{
    for (int i = 0; i < n; ++i)
        if (events[i].time == time && events[i].kind == kind)
            return true;
    return false;
}

// Needs a list sorted by time. The forward search is strict and exact, so an event at the time
// itself is passed over. 0.0 stands for "none found", which callers must tell apart from a real
// time.
double FindEvent(const TaskEvent* events, int n, double time, int kind, int direction)
{
    for (int i = 0; i < n; ++i) {
        if (direction < 0 && LessEqual(time - events[i].time, 0)) {
            for (int j = (i > 0 ? i - 1 : 0); j >= 0; --j)
                if (events[j].kind == kind)
                    return events[j].time;
        } else if (direction >= 0 && time - events[i].time < 0) {
            for (int j = i; j < n; ++j)
                if (events[j].kind == kind)
                    return events[j].time;
        }
    }
    return 0.0;
}

namespace {

// FindEvent's backward search, with "at or after the time" taken exactly.
double FindEventBefore(const TaskEvent* events, int n, double time, int kind)
{
    for (int i = 0; i < n; ++i)
        if (time - events[i].time <= 0)
            for (int j = (i > 0 ? i - 1 : 0); j >= 0; --j)
                if (events[j].kind == kind)
                    return events[j].time;
    return 0.0;
}

} // namespace

// The instant of a PREEMPTED event counts as preempted and the instant of a RESUME as runnable.
// When both share a time, PREEMPTED wins, because one stretch ends just as the next begins.
bool IsPreemptedAt(const TaskEvent* events, int n, double time)
{
    if (HasEvent(events, n, time, PREEMPTED))
        return true;
    if (HasEvent(events, n, time, RESUME))
        return false;
    // Events within the tolerance before the time are before it.
    return FindEventBefore(events, n, time, PREEMPTED) > FindEventBefore(events, n, time, RESUME);
}

double NextRunnableTime(const TaskEvent* events, int n, double time)
{
    // The walk stops where it would go round for ever: a second fall-back to
    // the "none found" time, or a step that does not move.
    double t = time;
    bool fellBack = false;
    while (IsPreemptedAt(events, n, t)) {
        const double r = FindEvent(events, n, t, RESUME, +1);
        // For a time above zero, a smaller result can only be the 0.0 of a failed search; the walk
        // then restarts once from there.
        if (r < t) {
            AfxMessageBox("wrong", "Error");
            if (fellBack)
                return r;
            fellBack = true;
        } else if (r == t) {
            // The forward search is strict, so equality means no RESUME was found at time 0.
            return t;
        }
        t = r;
    }
    return t;
}

// Collects the runnable stretches from time on until their lengths add up to demand, and returns
// their count. With demand 5 from time 0 and a preemption from 3 to 4, out gets {0, 3} and {4, 6},
// so the work ends at 6.
int GetFreeTimeBound(const TaskEvent* events, int n, double time, double demand, TimeInterval* out, int capacity)
{
    // Keeps the last interval from having no length when the demand is zero or negative.
    if (demand < 1e-6)
        demand = 1e-6;
    double t = time;
    int i = 0;
    for (;;) {
        t = NextRunnableTime(events, n, t);
        const double p = FindEvent(events, n, t, PREEMPTED, +1);
        // Checked before each write, so out is not overrun; the count returned is 0 even though
        // the earlier intervals are already stored.
        if (i == capacity) {
            AfxMessageBox("Error", "GetFreeTimeBound() needs more memory");
            return 0;
        }
        // No later preemption was found, so the remaining demand runs unbroken.
        if (p <= 0) {
            out[i] = {t, t + demand};
            return i + 1;
        }
        const double len = p - t;
        if (len >= demand) {
            out[i] = {t, t + demand};
            return i + 1;
        }
        out[i] = {t, p};
        demand = demand - len;
        t = FindEvent(events, n, p, RESUME, +1);
        i = i + 1;
    }
}

// Cuts R out of X and returns the number of pieces left: 0 when they are disjoint (first is then
// X), -1 when R covers X. second is written only for 2. X {2, 8} less R {4, 6} leaves {2, 4} and
// {6, 8}.
int PreemptRegion(TimeInterval& first, const TimeInterval& X, const TimeInterval& R, TimeInterval& second)
{
    // Exact tests: a piece within the tolerance of a region is kept.
    const auto AtLeast = [](double a, double b) { return a >= b; };
    first = X;
    // Strict, so intervals that merely touch go on to the cases below: X {4, 6} with R {0, 4}
    // returns 1 with the whole of X in first.
    if (X.start > R.end || R.start > X.end)
        return 0;
    if (AtLeast(X.start, R.start) && AtLeast(R.end, X.end))
        return -1;
    if (AtLeast(X.start, R.start) && AtLeast(R.end, X.start)) {
        first = {R.end, X.end};
        return 1;
    }
    if (AtLeast(X.end, R.start) && AtLeast(R.end, X.end)) {
        first = {X.start, R.start};
        return 1;
    }
    if (AtLeast(R.start, X.start) && AtLeast(X.end, R.end)) {
        first = {X.start, R.start};
        second = {R.end, X.end};
        return 2;
    }
    // The cases above use up all ordered values; only a NaN bound gets here.
    AfxMessageBox("Something Wrong", "PreemptRegion()");
    return 0;
}

Channel::Channel(double period, double deadline, double computation, double start, unsigned capacity)
    : m_computation(computation), m_period(period), m_deadline(deadline), m_start(start), m_events(capacity),
      m_growBy(capacity)
{}

// The vector's size is the room and m_count the events in use, so the searches and the sort must
// be given m_count.
void Channel::AddEvent(double time, int kind)
{
    if (m_count >= m_events.size())
        m_events.resize(m_events.size() + m_growBy);
    m_events[m_count] = {kind, time};
    ++m_count;
}

void Channel::SortEvents()
{
    literal::SortEvents(m_events.data(), static_cast<int>(m_count));
}

void Channel::SetPeriodicEvents()
{
    const double P = m_period;
    const double H = m_horizon;
    // A period of zero would keep the loops below from advancing.
    if (P < MIN_PERIOD)
        return;
    for (double t = 0; LessEqual(t, H); t = t + P)
        AddEvent(t, RELEASE);
    for (double t = m_start; LessEqual(t, H); t = t + P)
        AddEvent(t, START);
    // A deadline left near zero becomes the period, and is stored for later use.
    if (m_deadline < 1e-5)
        m_deadline = P;
    const double D = m_deadline;
    // The loop bounds the release, not the deadline: with period 10, deadline 12 and horizon 20,
    // the deadlines are 12, 22 and 32.
    for (double t = 0; LessEqual(t, H); t = t + P)
        AddEvent(t + D, DEADLINE);
}

int Channel::GetFreeTimeBound(double time, double demand, TimeInterval* out, int capacity) const
{
    return literal::GetFreeTimeBound(m_events.data(), static_cast<int>(m_count), time, demand, out, capacity);
}

// out keeps its full size afterwards; only the returned number of leading entries is valid.
int Channel::GetFreeTimeBound(double time, double demand, std::vector<TimeInterval>& out) const
{
    // As much room as a walk that moves forward can use, taken at once.
    out.resize(FreeTimeIntervalLimit(m_count));
    return GetFreeTimeBound(time, demand, out.data(), static_cast<int>(out.size()));
}

// Replays each job of the higher channel through that channel's own free time and marks the
// stretches it occupies as preemptions here. The higher channel must already hold its own
// preemptions, in sorted order.
void Channel::SetPreemptionEvents(const Channel& higher)
{
    if (!HasUsablePeriod() || !higher.HasUsablePeriod())
        return;
    const double H = m_horizon;
    std::vector<TimeInterval> buffer;
    // NAN stands for no previous completion, both before the first job and after a job that got no
    // intervals.
    double previousCompletion = NAN;
    for (double t = higher.m_start; LessEqual(t, H); t = t + higher.m_period) {
        const int n = higher.GetFreeTimeBound(JobReadyTime(t, previousCompletion), higher.m_computation, buffer);
        previousCompletion = n > 0 ? buffer[n - 1].end : NAN;
        for (int k = 0; k < n; ++k) {
            const TimeInterval X = buffer[k];
            if (X.end == X.start)
                continue; // a stretch of no length preempts nothing
            bool touched = false;
            for (double s = 0; s <= H; s = s + m_period) {
                // The span from a release of this channel to its start is cut out of X, as no job
                // runs then. With m_start 2 and period 10, X {1, 5} becomes PREEMPTED at 2 and
                // RESUME at 5.
                const TimeInterval R = {s, s + m_start};
                TimeInterval A = {0, 0};
                TimeInterval B = {0, 0};
                const int r = PreemptRegion(A, X, R, B);
                // X lies wholly before a start: it adds no events, but must not be added whole
                // below either.
                if (r == -1)
                    touched = true;
                if (r >= 1) {
                    AddEvent(A.start, PREEMPTED);
                    AddEvent(A.end, RESUME);
                    touched = true;
                }
                if (r == 2) {
                    AddEvent(B.start, PREEMPTED);
                    AddEvent(B.end, RESUME);
                }
            }
            if (!touched) {
                AddEvent(X.start, PREEMPTED);
                AddEvent(X.end, RESUME);
            }
        }
        // This channel may serve as the higher one before SchedulePasses sorts again, and the
        // searches need a sorted list.
        SortEvents();
    }
}

// A job completes where its last free interval ends, which may be past the horizon. The preemption
// events must be final by then.
void Channel::SetCompleteEvent()
{
    if (!HasUsablePeriod())
        return;
    std::vector<TimeInterval> buffer;
    double previousCompletion = NAN;
    for (double t = m_start; t <= m_horizon; t = t + m_period) {
        const int n = GetFreeTimeBound(JobReadyTime(t, previousCompletion), m_computation, buffer);
        if (n > 0)
            AddEvent(buffer[n - 1].end, COMPLETE);
        previousCompletion = n > 0 ? buffer[n - 1].end : NAN;
    }
}

// Expects c with the highest priority first, since a channel is preempted only by those at lower
// indices.
void SchedulePasses(std::vector<Channel>& c, double H)
{
    const int n = static_cast<int>(c.size());
    for (int i = 0; i < n; ++i) {
        c[i].m_horizon = H;
        c[i].SetPeriodicEvents();
    }
    for (int i = 0; i < n; ++i)
        c[i].SortEvents();
    OutputDebugString("SetPeriodicEvents() is done.\r\n");

    // This nesting finishes c[i] before it is used as the higher channel: three channels go (0,
    // 1), (0, 2), (1, 2).
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            c[j].SetPreemptionEvents(c[i]);
    for (int i = 0; i < n; ++i)
        c[i].SortEvents();
    OutputDebugString("SetPreemptionEvents() is done.\r\n");

    for (int i = 0; i < n; ++i)
        c[i].SetCompleteEvent();
    for (int i = 0; i < n; ++i)
        c[i].SortEvents();
    OutputDebugString("SetCompleteEvent() is done. \r\n");
}

// Puts the channel that preempts the others first. The policy is examined only when a pair is
// compared, so an unknown one returns true with fewer than two channels. Near-zero deadlines are
// replaced by the period in the channels themselves, whatever the policy.
bool SortChannels(std::vector<CTaskChannel*>& channels, int scheduling_policy)
{
    const int n = static_cast<int>(channels.size());
    for (int i = 0; i < n; ++i)
        if (std::fabs(channels[i]->m_deadline) < 1e-6)
            channels[i]->m_deadline = channels[i]->m_period;
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            CTaskChannel* p = channels[i];
            CTaskChannel* q = channels[j];
            double a = 0.0;
            double b = 0.0;
            switch (scheduling_policy) {
            case SCHEDULE_BY_PERIOD:
                a = p->m_period;
                b = q->m_period;
                break;
            case SCHEDULE_BY_DEADLINE:
                a = p->m_deadline;
                b = q->m_deadline;
                break;
            case SCHEDULE_BY_PRIORITY:
                // The sides are exchanged so that the larger priority value comes first, while
                // periods and deadlines sort ascending.
                a = q->m_priority;
                b = p->m_priority;
                break;
            default:
                AfxMessageBox("CTaskScreenArray::Sort(int pindex, int scheduling_policy) is wrong.", AppTitle());
                return false;
            }
            // Equal keys are not swapped with each other, yet may change order: periods 5, 5, 3
            // swap the first with the third, which puts the second 5 ahead.
            if (a > b) {
                channels[i] = q;
                channels[j] = p;
            }
        }
    }
    return true;
}

} // namespace literal
