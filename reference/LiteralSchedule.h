// The literal schedule passes: every query scans the event
// list from its start, the exchange sort runs after every pass and after every
// job of a higher task, and the preemption pass walks every release instant of
// the lower task for every busy interval. Slow (quadratic several times over)
// but plain to read; the tests and the benchmarks run the fast passes of
// CTaskChannel against it. Messages and debug lines go through the same
// platform UI as the product's. A job is ready at its release or at its
// predecessor's completion, whichever is later, and its walk has all the room
// it can use.
#pragma once

#include "model/TaskChannel.h"

#include <vector>

namespace literal {

// The list operations, on a plain array of n events.
void SortEvents(TaskEvent* events, int n);
bool HasEvent(const TaskEvent* events, int n, double time, int kind);
double FindEvent(const TaskEvent* events, int n, double time, int kind, int direction);
bool IsPreemptedAt(const TaskEvent* events, int n, double time);
double NextRunnableTime(const TaskEvent* events, int n, double time);
int GetFreeTimeBound(const TaskEvent* events, int n, double time, double demand, TimeInterval* out, int capacity);
int PreemptRegion(TimeInterval& first, const TimeInterval& busy, const TimeInterval& region, TimeInterval& second);

// One task with its event list, grown by the initial capacity as it fills.
class Channel {
public:
    Channel(double period, double deadline, double computation, double start, unsigned capacity = 400);

    void AddEvent(double time, int kind);
    void SortEvents();
    void SetPeriodicEvents();
    void SetPreemptionEvents(const Channel& higher);
    void SetCompleteEvent();
    int GetFreeTimeBound(double time, double demand, TimeInterval* out, int capacity) const;
    // The walk with all the room a forward walk can use (the passes' buffer).
    int GetFreeTimeBound(double time, double demand, std::vector<TimeInterval>& out) const;
    bool HasUsablePeriod() const { return m_period >= MIN_PERIOD; }

    double m_computation;
    double m_period;
    double m_deadline;
    double m_start;
    double m_horizon = 0.0;
    std::vector<TaskEvent> m_events; // size() is the capacity
    unsigned m_count = 0;
    unsigned m_growBy;
};

// The exchange sort of one processor's channels by a scheduling policy, as
// first written: every comparison reads both channels and switches on the
// policy. Deadlines of zero become the period first.
bool SortChannels(std::vector<CTaskChannel*>& channels, int scheduling_policy);

// Steps 7 to 9 of the schedule driver on channels in priority order (index 0
// highest) with horizon H: the three passes, the sorts after each and the
// three progress lines.
void SchedulePasses(std::vector<Channel>& channels, double H);

} // namespace literal
