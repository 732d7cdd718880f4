// The schedule model: a task channel with its event list and event passes,
// and the per-processor arrays of channels in priority order.
#pragma once

#include "util/Str.h"
#include "platform/GdiTypes.h"

// Event codes; 7 and 8 are free.
enum TaskEventKind {
    RELEASE = 1,
    START = 2,
    COMPLETE = 3,
    PREEMPTED = 4,
    BLOCK = 5, // defined, never generated
    RESUME = 6,
    DEADLINE = 9,
};

struct TaskEvent {
    int kind;
    double time;
};

struct TimeInterval {
    double start;
    double end;
};

// Tolerant time comparisons shared by every event pass.
constexpr double TIME_TOLERANCE = 1e-5;
bool IsEqual(double a, double b);
bool IsLessEqual(double a, double b);
bool IsGreaterEqual(double a, double b);

// True when event b must stand before event a in a sorted list.
bool EventPrecedes(const TaskEvent& b, const TaskEvent& a);

// Periods below this take no part in any pass: a pass advances by the
// period, so it would never reach the horizon.
constexpr double MIN_PERIOD = 1e-5;

// Size of the work buffer of intervals of the preemption and completion passes.
constexpr int FREE_TIME_BUFFER = 128;

class CTaskChannel {
public:
    CTaskChannel();
    ~CTaskChannel();
    CTaskChannel(const CTaskChannel&) = delete;
    CTaskChannel& operator=(const CTaskChannel&) = delete;

    // Event list.
    bool SetEventCapacity(unsigned size);
    void AddEvent(double time, int kind);
    int GetEventCount() const { return static_cast<int>(m_count); }
    const TaskEvent& GetEvent(int i) const { return m_events[i]; }
    const TaskEvent* GetEvents() const { return m_events; }
    void SortEvents();

    // Passes.
    void SetPeriodicEvents();
    void SetPreemptionEvents(const CTaskChannel& higher);
    void SetCompleteEvent();

    // Queries on a sorted list.
    bool HasEvent(double time, int kind) const;
    double FindEvent(double time, int kind, int direction) const;
    bool IsPreemptedAt(double time) const;
    double NextRunnableTime(double time) const;
    int GetFreeTimeBound(double time, double demand, TimeInterval* out, int capacity) const;
    int PreemptRegion(TimeInterval& first, const TimeInterval& busy, const TimeInterval& region,
                      TimeInterval& second) const;

    // Whether the passes may advance by this channel's period.
    bool HasUsablePeriod() const { return m_period >= MIN_PERIOD; }

    COLORREF m_color = RGB(64, 64, 64);
    int m_penStyle = 0;
    int m_penWidth = 0;
    CStr m_name;
    double m_computation = 0.0;
    double m_period = 0.0;
    double m_deadline = 0.0;
    double m_start = 0.0;
    int m_priority = 0;
    TaskEvent* m_events = nullptr;
    double m_horizon = 0.0;
    unsigned m_capacity = 0;
    unsigned m_count = 0;
    unsigned m_growBy = 0;
};

// The channels of one processor, in the order added until sorted.
class CTaskChannelArray {
public:
    CTaskChannelArray() = default;
    ~CTaskChannelArray();
    CTaskChannelArray(const CTaskChannelArray&) = delete;
    CTaskChannelArray& operator=(const CTaskChannelArray&) = delete;

    int GetCount() const { return m_nCount; }
    CTaskChannel* GetAt(int i) const;
    void SetAt(int i, CTaskChannel* channel);
    bool Add(CTaskChannel* channel);

private:
    CTaskChannel** m_pChannels = nullptr;
    int m_nCount = 0;
    int m_nCapacity = 0;
};

// Every processor's channels, indexed by processor (pindex).
class CTaskScreenArray {
public:
    CTaskScreenArray() = default;
    ~CTaskScreenArray();
    CTaskScreenArray(const CTaskScreenArray&) = delete;
    CTaskScreenArray& operator=(const CTaskScreenArray&) = delete;

    CTaskChannel* AddChannel(int pindex);
    int GetCount(int pindex) const;
    CTaskChannel* GetAt(int pindex, int i) const;
    void SetAt(int pindex, int i, CTaskChannel* channel);
    bool Sort(int pindex, int scheduling_policy);
    int GetProcessorCount() const { return m_nCount; }

private:
    CTaskChannelArray** m_pProcessors = nullptr;
    int m_nCount = 0;
    int m_nCapacity = 0;
};
