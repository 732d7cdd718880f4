// The task channel: its event list, the event order, and the periodic,
// preemption and completion passes. The procedures are followed literally:
// the chart draws exactly the lists they produce, including the order that
// the unstable exchange sort gives to events at equal times.
#include "model/TaskChannel.h"

#include "platform/PlatformUi.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

bool IsEqual(double a, double b)
{
    return std::fabs(a - b) <= TIME_TOLERANCE;
}

bool IsLessEqual(double a, double b)
{
    return IsEqual(a, b) || a < b;
}

bool IsGreaterEqual(double a, double b)
{
    return IsEqual(a, b) || a > b;
}

bool EventPrecedes(const TaskEvent& b, const TaskEvent& a)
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

// ---------------------------------------------------------------------------
// CTaskChannel: event list

CTaskChannel::CTaskChannel()
{
    m_name = "";
}

CTaskChannel::~CTaskChannel()
{
    delete[] m_events;
}

bool CTaskChannel::SetEventCapacity(unsigned size)
{
    CHR_ASSERT_TEXT(size > 0, "size > 0");
    delete[] m_events;
    m_events = new (std::nothrow) TaskEvent[size];
    m_capacity = m_events ? size : 0;
    m_growBy = size;
    return m_events != nullptr;
}

void CTaskChannel::AddEvent(double time, int kind)
{
    if (!m_events)
        return;
    if (m_count >= m_capacity) {
        const unsigned newCapacity = m_capacity + m_growBy;
        TaskEvent* grown = newCapacity > m_capacity ? new (std::nothrow) TaskEvent[newCapacity] : nullptr;
        if (!grown)
            return; // out of memory: the event is dropped, the list stays intact
        std::memcpy(grown, m_events, sizeof(TaskEvent) * m_count);
        delete[] m_events;
        m_events = grown;
        m_capacity = newCapacity;
    }
    m_events[m_count].kind = kind;
    m_events[m_count].time = time;
    ++m_count;
}

void CTaskChannel::SortEvents()
{
    // An exchange sort, not stable: later searches and the chart depend on
    // the exact order it leaves events of equal times in.
    const int n = static_cast<int>(m_count);
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (EventPrecedes(m_events[j], m_events[i])) {
                const TaskEvent t = m_events[i];
                m_events[i] = m_events[j];
                m_events[j] = t;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Periodic pass

void CTaskChannel::SetPeriodicEvents()
{
    const double P = m_period;
    const double S = m_start;
    const double H = m_horizon;
    if (P < MIN_PERIOD)
        return;
    // Times are sums of repeated additions, as in every other pass.
    for (double t = 0; IsLessEqual(t, H); t = t + P)
        AddEvent(t, RELEASE);
    for (double t = S; IsLessEqual(t, H); t = t + P)
        AddEvent(t, START);
    if (m_deadline < 1e-5)
        m_deadline = P;
    const double D = m_deadline;
    for (double t = 0; IsLessEqual(t, H); t = t + P)
        AddEvent(t + D, DEADLINE);
}

// ---------------------------------------------------------------------------
// Queries

bool CTaskChannel::HasEvent(double time, int kind) const
{
    for (unsigned i = 0; i < m_count; ++i) {
        if (m_events[i].time == time && m_events[i].kind == kind)
            return true;
    }
    return false;
}

double CTaskChannel::FindEvent(double time, int kind, int direction) const
{
    const int n = static_cast<int>(m_count);
    for (int i = 0; i < n; ++i) {
        if (direction < 0 && IsLessEqual(time - m_events[i].time, 0)) {
            // Backward from the event before the first one at or after the
            // time; each further round starts one index later.
            for (int j = (i > 0 ? i - 1 : 0); j >= 0; --j) {
                if (m_events[j].kind == kind)
                    return m_events[j].time;
            }
        } else if (direction >= 0 && time - m_events[i].time < 0) {
            for (int j = i; j < n; ++j) {
                if (m_events[j].kind == kind)
                    return m_events[j].time;
            }
        }
    }
    return 0.0; // "none found", indistinguishable from an event at 0
}

bool CTaskChannel::IsPreemptedAt(double time) const
{
    if (HasEvent(time, PREEMPTED))
        return true;
    if (HasEvent(time, RESUME))
        return false;
    return FindEvent(time, PREEMPTED, -1) > FindEvent(time, RESUME, -1);
}

double CTaskChannel::NextRunnableTime(double time) const
{
    // Without a RESUME after a preemption the search falls back to 0.0, the
    // "none found" time, and goes on from there. Forward steps always move
    // strictly later, so the walk can only repeat itself through such a
    // fall-back: a second fall-back, or a step that does not move, would go
    // round for ever, and the walk stops there with the time it reached.
    double t = time;
    bool fellBack = false;
    while (IsPreemptedAt(t)) {
        const double r = FindEvent(t, RESUME, +1);
        if (r < t) {
            AfxMessageBox("wrong", "Error");
            if (fellBack)
                return r;
            fellBack = true;
        } else if (r == t) {
            return t;
        }
        t = r;
    }
    return t;
}

int CTaskChannel::GetFreeTimeBound(double time, double demand, TimeInterval* out, int capacity) const
{
    if (demand < 1e-6)
        demand = 1e-6;
    double t = time;
    int i = 0;
    for (;;) {
        t = NextRunnableTime(t);
        const double p = FindEvent(t, PREEMPTED, +1);
        if (i == capacity) {
            // Text and caption are the system's own as they have always read.
            AfxMessageBox("Error", "GetFreeTimeBound() needs more memory");
            return 0;
        }
        if (p <= 0) {
            out[i].start = t;
            out[i].end = t + demand;
            return i + 1;
        }
        const double len = p - t;
        if (len >= demand) {
            out[i].start = t;
            out[i].end = t + demand;
            return i + 1;
        }
        out[i].start = t;
        out[i].end = p;
        demand = demand - len;
        t = FindEvent(p, RESUME, +1);
        i = i + 1;
    }
}

int CTaskChannel::PreemptRegion(TimeInterval& first, const TimeInterval& busy, const TimeInterval& region,
                                TimeInterval& second) const
{
    const TimeInterval& X = busy;
    const TimeInterval& R = region;
    first = X;
    if (X.start > R.end || R.start > X.end)
        return 0;
    if (IsGreaterEqual(X.start, R.start) && IsGreaterEqual(R.end, X.end))
        return -1;
    if (IsGreaterEqual(X.start, R.start) && IsGreaterEqual(R.end, X.start)) {
        first.start = R.end;
        first.end = X.end;
        return 1;
    }
    if (IsGreaterEqual(X.end, R.start) && IsGreaterEqual(R.end, X.end)) {
        first.start = X.start;
        first.end = R.start;
        return 1;
    }
    if (IsGreaterEqual(R.start, X.start) && IsGreaterEqual(X.end, R.end)) {
        first.start = X.start;
        first.end = R.start;
        second.start = R.end;
        second.end = X.end;
        return 2;
    }
    AfxMessageBox("Something Wrong", "PreemptRegion()");
    return 0;
}

// ---------------------------------------------------------------------------
// Preemption and completion passes

void CTaskChannel::SetPreemptionEvents(const CTaskChannel& higher)
{
    // A pass advances by the periods; a channel without a usable period
    // takes no part in it.
    if (!HasUsablePeriod() || !higher.HasUsablePeriod())
        return;
    const double H = m_horizon;
    std::vector<TimeInterval> buffer(FREE_TIME_BUFFER);
    for (double t = higher.m_start; IsLessEqual(t, H); t = t + higher.m_period) {
        const int n = higher.GetFreeTimeBound(t, higher.m_computation, buffer.data(), FREE_TIME_BUFFER);
        for (int k = 0; k < n; ++k) {
            const TimeInterval X = buffer[k];
            bool touched = false;
            for (double s = 0; s <= H; s = s + m_period) {
                const TimeInterval R = {s, s + m_start};
                TimeInterval A = {0, 0};
                TimeInterval B = {0, 0};
                const int r = PreemptRegion(A, X, R, B);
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
        SortEvents();
    }
}

void CTaskChannel::SetCompleteEvent()
{
    if (!HasUsablePeriod())
        return;
    std::vector<TimeInterval> buffer(FREE_TIME_BUFFER);
    for (double t = m_start; t <= m_horizon; t = t + m_period) {
        const int n = GetFreeTimeBound(t, m_computation, buffer.data(), FREE_TIME_BUFFER);
        if (n > 0)
            AddEvent(buffer[n - 1].end, COMPLETE);
    }
}

// ---------------------------------------------------------------------------
// CTaskChannelArray

CTaskChannelArray::~CTaskChannelArray()
{
    delete[] m_pChannels;
}

CTaskChannel* CTaskChannelArray::GetAt(int i) const
{
    CHR_ASSERT(i >= 0 && i < m_nCount);
    return m_pChannels[i];
}

void CTaskChannelArray::SetAt(int i, CTaskChannel* channel)
{
    CHR_ASSERT(i >= 0 && i < m_nCount);
    m_pChannels[i] = channel;
}

bool CTaskChannelArray::Add(CTaskChannel* channel)
{
    if (m_nCount == m_nCapacity) {
        const int newCapacity = m_nCapacity ? m_nCapacity * 2 : 8;
        CTaskChannel** grown = new (std::nothrow) CTaskChannel*[newCapacity];
        if (!grown)
            return false;
        for (int i = 0; i < m_nCount; ++i)
            grown[i] = m_pChannels[i];
        delete[] m_pChannels;
        m_pChannels = grown;
        m_nCapacity = newCapacity;
    }
    m_pChannels[m_nCount++] = channel;
    return true;
}

// ---------------------------------------------------------------------------
// CTaskScreenArray

CTaskScreenArray::~CTaskScreenArray()
{
    for (int p = 0; p < m_nCount; ++p) {
        CTaskChannelArray* channels = m_pProcessors[p];
        for (int i = 0; i < channels->GetCount(); ++i)
            delete channels->GetAt(i);
        delete channels;
    }
    delete[] m_pProcessors;
}

CTaskChannel* CTaskScreenArray::AddChannel(int pindex)
{
    CHR_ASSERT(pindex >= 0 && pindex <= m_nCount);
    if (pindex < 0 || pindex > m_nCount)
        return nullptr;
    if (pindex == m_nCount) {
        if (m_nCount == m_nCapacity) {
            const int newCapacity = m_nCapacity ? m_nCapacity * 2 : 4;
            CTaskChannelArray** grown = new (std::nothrow) CTaskChannelArray*[newCapacity];
            if (!grown)
                return nullptr;
            for (int i = 0; i < m_nCount; ++i)
                grown[i] = m_pProcessors[i];
            delete[] m_pProcessors;
            m_pProcessors = grown;
            m_nCapacity = newCapacity;
        }
        CTaskChannelArray* processor = new (std::nothrow) CTaskChannelArray;
        if (!processor)
            return nullptr;
        m_pProcessors[m_nCount++] = processor;
    }
    CTaskChannel* channel = new (std::nothrow) CTaskChannel;
    if (!channel)
        return nullptr;
    if (!m_pProcessors[pindex]->Add(channel)) {
        delete channel;
        return nullptr;
    }
    return channel;
}

int CTaskScreenArray::GetCount(int pindex) const
{
    if (pindex < 0 || pindex >= m_nCount)
        return 0;
    return m_pProcessors[pindex]->GetCount();
}

CTaskChannel* CTaskScreenArray::GetAt(int pindex, int i) const
{
    CHR_ASSERT(pindex >= 0 && pindex < m_nCount);
    return m_pProcessors[pindex]->GetAt(i);
}

void CTaskScreenArray::SetAt(int pindex, int i, CTaskChannel* channel)
{
    CHR_ASSERT(pindex >= 0 && pindex < m_nCount);
    m_pProcessors[pindex]->SetAt(i, channel);
}

bool CTaskScreenArray::Sort(int pindex, int scheduling_policy)
{
    const int n = GetCount(pindex);
    for (int i = 0; i < n; ++i) {
        CTaskChannel* channel = GetAt(pindex, i);
        if (std::fabs(channel->m_deadline) < 1e-6)
            channel->m_deadline = channel->m_period;
    }
    // An exchange sort, not stable: equal keys may change places.
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            CTaskChannel* p = GetAt(pindex, i);
            CTaskChannel* q = GetAt(pindex, j);
            double a = 0.0;
            double b = 0.0;
            switch (scheduling_policy) {
            case 1:
                a = p->m_period;
                b = q->m_period;
                break;
            case 2:
                a = p->m_deadline;
                b = q->m_deadline;
                break;
            case 0:
                a = q->m_priority;
                b = p->m_priority;
                break;
            default:
                AfxMessageBox("CTaskScreenArray::Sort(int pindex, int scheduling_policy) is wrong.", AppTitle());
                return false;
            }
            if (a > b) {
                SetAt(pindex, i, q);
                SetAt(pindex, j, p);
            }
        }
    }
    return true;
}
