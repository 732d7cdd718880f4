// The task channel: its event list, the periodic and completion passes and
// the list queries. Every operation gives exactly the result of the literal
// procedure in reference/LiteralSchedule.h; where that procedure scans or
// sorts the whole list, the channel uses what it knows about the order of
// its list instead (see TaskChannel.h). The preemption pass is in PreemptionOrder.cpp.
#include "model/TaskChannel.h"

#include "model/EventArena.h"
#include "model/EventOrder.h"
#include "platform/PlatformUi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

// ---------------------------------------------------------------------------
// CTaskChannel: event list

CTaskChannel::CTaskChannel()
{
    m_name = "";
}

CTaskChannel::~CTaskChannel()
{
    ReleaseBlock();
}

void CTaskChannel::ReleaseBlock()
{
    if (m_arena)
        m_arena.reset();
    else
        std::free(m_events);
    m_events = nullptr;
}

bool CTaskChannel::ResizeBlock(unsigned entries)
{
    if (!m_arena) {
        void* grown = std::realloc(m_events, sizeof(TaskEvent) * size_t(entries));
        if (!grown)
            return false;
        m_events = static_cast<TaskEvent*>(grown);
        m_allocated = entries;
        return true;
    }
    // A shared block cannot grow in place: the list leaves it, and the room
    // it leaves goes back to the system.
    auto* own = static_cast<TaskEvent*>(std::malloc(sizeof(TaskEvent) * size_t(entries)));
    if (!own)
        return false;
    const std::shared_ptr<EventArena> left = m_arena;
    TaskEvent* const room = m_events;
    const unsigned roomEntries = m_allocated;
    MoveBlock(own, entries, nullptr);
    left->GiveBack(room, roomEntries);
    return true;
}

void CTaskChannel::MoveBlock(TaskEvent* block, unsigned entries, std::shared_ptr<EventArena> arena)
{
    std::memcpy(block, m_events, sizeof(TaskEvent) * size_t(std::min(m_allocated, entries)));
    ReleaseBlock();
    m_events = block;
    m_arena = std::move(arena);
    m_allocated = entries;
}

uint64_t CTaskChannel::s_lastListStamp = 0;

bool CTaskChannel::SetEventCapacity(unsigned size)
{
    CHR_ASSERT_TEXT(size > 0, "size > 0");
    m_pending.Clear();
    ReleaseBlock();
    m_events = size > 0 ? static_cast<TaskEvent*>(std::malloc(sizeof(TaskEvent) * size)) : nullptr;
    m_capacity = m_events ? size : 0;
    m_allocated = m_capacity;
    m_growBy = size;
    // The count is kept, as it always was; what the new list holds is unknown.
    m_sortedCount = 0;
    m_tailKinds = ~0u;
    m_tailFinite = false;
    m_listKinds = ~0u;
    m_kindIndex.Clear();
    NewListStamp();
    if (m_count == 0)
        RecomputeOrderState();
    return m_events != nullptr;
}

namespace {

// Asks the system for the pages of a block in one call: the lists fill
// their reserved room to the end, and taking each page at its first write
// costs a fault per page (about a tenth of the passes on a large set).
void PrefaultBlock(TaskEvent* first, size_t entries)
{
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(first) + page - 1) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(first + entries) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE); // a hint: failure is harmless
#else
    (void)first;
    (void)entries;
#endif
}

} // namespace

bool CTaskChannel::ReserveEvents(unsigned more, unsigned expected, const std::shared_ptr<EventArena>& arena)
{
    if (!m_events)
        return false;
    const uint64_t entries = uint64_t(m_count) + std::max(more, expected);
    if (entries > std::numeric_limits<unsigned>::max())
        return false;
    if (entries > m_allocated) {
        TaskEvent* room = arena ? arena->Take(size_t(entries)) : nullptr;
        if (room)
            MoveBlock(room, static_cast<unsigned>(entries), arena);
        else if (!ResizeBlock(static_cast<unsigned>(entries)))
            return false;
    }
    // The pages are taken when the list is about to be filled (see
    // TakeReservedPages): pages the system has just cleared are still in the
    // cache then, and the events written into them need not be read in.
    m_unfilledReserve = static_cast<unsigned>(std::min<uint64_t>(expected, m_allocated - m_count));
    return true;
}

void CTaskChannel::TakeReservedPages()
{
    if (m_events && m_unfilledReserve > 0)
        PrefaultBlock(m_events + m_count, std::min<size_t>(m_unfilledReserve, m_allocated - m_count));
    m_unfilledReserve = 0;
}

void CTaskChannel::ClearEvents()
{
    m_pending.Clear();
    ReleasePreemptionPassData();
    m_jobCompletions.clear();
    m_jobFirstRuns.clear();
    m_count = 0;
    m_kindIndex.Clear();
    RecomputeOrderState();
}

thread_local unsigned CTaskChannel::s_passMessages = 0;
thread_local bool CTaskChannel::s_holdPassMessages = false;

void CTaskChannel::ShowPassMessage(const char* text, const char* caption) const
{
    if (StopRequested())
        return;
    ++s_passMessages;
    if (s_holdPassMessages)
        return;
    if (AfxComputationMessageBox(text, caption) == MessageAnswer::StopComputing && m_cancel)
        m_cancel->RequestStop();
}

void CTaskChannel::AddEvent(double time, int kind)
{
    SettleIfPending();
    AppendEvent(time, kind);
}

bool CTaskChannel::GrowBlock(unsigned needed)
{
    // A quarter more at a time: a list of a million events is then moved a
    // few dozen times, not thousands, and holds at most a quarter unused.
    const uint64_t roomy = std::max<uint64_t>(needed, uint64_t(m_allocated) + m_allocated / 4);
    unsigned entries = static_cast<unsigned>(std::min<uint64_t>(roomy, std::numeric_limits<unsigned>::max()));
    if (ResizeBlock(entries))
        return true;
    return entries > needed && ResizeBlock(needed);
}

void CTaskChannel::AppendEvent(double time, int kind)
{
    if (!m_events)
        return;
    if (m_count >= m_capacity) {
        // The list grows by m_growBy entries, as it always has; the block
        // beneath it may already hold them.
        const unsigned newCapacity = m_capacity + m_growBy;
        if (newCapacity <= m_capacity || (newCapacity > m_allocated && !GrowBlock(newCapacity)))
            return; // out of memory: the event is dropped, the list stays intact
        m_capacity = newCapacity;
    }
    // The capacity promises the room; the block must really hold it, or the
    // write below would corrupt the heap and show only as a later abort.
    CHR_ASSERT_OR_RETURN(m_count < m_allocated);
    m_events[m_count].kind = kind;
    m_events[m_count].time = time;
    NewListStamp();
    const uint32_t bit = KindBit(kind);
    m_listKinds |= bit;
    if (time == 0.0 && std::signbit(time))
        m_hasNegativeZero = true;
    // Does the new event keep the whole list in order? Only if nothing before
    // it is later, and nothing at its time is an event it must precede.
    bool stillSorted = false;
    if (m_sortedCount == m_count && std::isfinite(time)) {
        if (m_count == 0 || time > m_events[m_count - 1].time) {
            m_lastTimeKinds = bit;
            stillSorted = true;
        } else if (time == m_events[m_count - 1].time && !(KindsPrecededBy(kind) & m_lastTimeKinds)) {
            m_lastTimeKinds |= bit;
            stillSorted = true;
        }
    }
    if (stillSorted) {
        ++m_sortedCount;
    } else {
        m_tailKinds |= bit;
        if (!std::isfinite(time))
            m_tailFinite = false;
    }
    ++m_count;
}

void CTaskChannel::RecomputeOrderState()
{
    NewListStamp();
    const int n = static_cast<int>(m_count);
    int sorted = 0;
    uint32_t lastKinds = 0;
    for (; sorted < n; ++sorted) {
        const TaskEvent& e = m_events[sorted];
        if (!std::isfinite(e.time))
            break;
        if (sorted > 0 && e.time == m_events[sorted - 1].time) {
            if (KindsPrecededBy(e.kind) & lastKinds)
                break;
            lastKinds |= KindBit(e.kind);
        } else if (sorted == 0 || e.time > m_events[sorted - 1].time) {
            lastKinds = KindBit(e.kind);
        } else {
            break;
        }
    }
    m_sortedCount = static_cast<unsigned>(sorted);
    m_lastTimeKinds = lastKinds;
    m_tailKinds = 0;
    m_tailFinite = true;
    m_listKinds = 0;
    m_hasNegativeZero = false;
    for (int i = 0; i < n; ++i) {
        const TaskEvent& e = m_events[i];
        m_listKinds |= KindBit(e.kind);
        if (e.time == 0.0 && std::signbit(e.time))
            m_hasNegativeZero = true;
        if (i >= sorted) {
            m_tailKinds |= KindBit(e.kind);
            if (!std::isfinite(e.time))
                m_tailFinite = false;
        }
    }
    m_kindIndex.Clear();
}

void CTaskChannel::NoteWholeListSorted()
{
    // A reorder keeps the kinds and times; only the order state changes.
    NewListStamp();
    m_sortedCount = m_count;
    m_tailKinds = 0;
    m_tailFinite = true;
    m_lastTimeKinds = 0;
    for (unsigned i = m_count; i > 0 && m_events[i - 1].time == m_events[m_count - 1].time; --i)
        m_lastTimeKinds |= KindBit(m_events[i - 1].kind);
    m_kindIndex.Clear();
}

void CTaskChannel::SortEvents()
{
    SettleIfPending();
    SortSettledEvents();
}

void CTaskChannel::SortSettledEvents()
{
    // A list in which no later event precedes an earlier one is left as it
    // is by the exchange sort: no pair is ever swapped.
    if (m_sortedCount == m_count)
        return;
    const int n = static_cast<int>(m_count);
    if (m_tailFinite && !m_hasNegativeZero && KindsFormChain(m_listKinds)) {
        // Every time has only one possible order of its events.
        SortChainList(m_events, n);
        NoteWholeListSorted();
    } else if (m_tailFinite) {
        SortSortedPrefixPlusTail(m_events, static_cast<int>(m_sortedCount), n);
        NoteWholeListSorted();
    } else if (!std::any_of(m_events + m_sortedCount, m_events + n,
                            [](const TaskEvent& e) { return std::isnan(e.time); })) {
        // Infinite times compare as any others: the group-wise replay of the
        // exchange sort holds for them too. (A queued job after one of
        // computation 1e308 completes at infinity, in a list of a hundred
        // thousand events that the exchange sort itself took half a minute
        // over.) The ordered part stays the finite one.
        SortSortedPrefixPlusTail(m_events, static_cast<int>(m_sortedCount), n);
        RecomputeOrderState();
    } else {
        // Times that are not numbers: the exchange sort itself.
        for (int i = 0; i < n - 1; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (EventPrecedes(m_events[j], m_events[i])) {
                    const TaskEvent t = m_events[i];
                    m_events[i] = m_events[j];
                    m_events[j] = t;
                }
            }
        }
        RecomputeOrderState();
    }
}

// ---------------------------------------------------------------------------
// Periodic pass

void CTaskChannel::SetPeriodicEvents()
{
    SettleIfPending();
    const double P = m_period;
    const double S = m_start;
    const double H = m_horizon;
    if (P < MIN_PERIOD)
        return;
    // Times are sums of repeated additions, as in every other pass.
    for (double t = 0; IsLessEqual(t, H); t = t + P)
        AppendEvent(t, RELEASE);
    for (double t = S; IsLessEqual(t, H); t = t + P)
        AppendEvent(t, START);
    if (m_deadline < 1e-5)
        m_deadline = P;
    const double D = m_deadline;
    for (double t = 0; IsLessEqual(t, H); t = t + P)
        AppendEvent(t + D, DEADLINE);
}

// ---------------------------------------------------------------------------
// Queries

EventListView CTaskChannel::View() const
{
    if (m_kindIndex.Covered() < static_cast<int>(m_sortedCount))
        m_kindIndex.Extend(m_events, static_cast<int>(m_sortedCount));
    EventListView view{m_events, static_cast<int>(m_sortedCount), static_cast<int>(m_count), &m_kindIndex,
                       m_tailKinds};
    view.searchHint = &m_searchHint;
    return view;
}

bool CTaskChannel::HasEvent(double time, int kind) const
{
    SettleIfPending();
    return HasEventIn(View(), time, kind);
}

double CTaskChannel::FindEvent(double time, int kind, int direction) const
{
    SettleIfPending();
    // 0.0 stands for "none found", indistinguishable from an event at 0.
    return FindEventIn(View(), time, kind, direction);
}

bool CTaskChannel::IsPreemptedAt(double time) const
{
    if (HasEvent(time, PREEMPTED))
        return true;
    if (HasEvent(time, RESUME))
        return false;
    // The events within the tolerance before the time count as before it:
    // a RESUME a few millionths before a release (the sum of other times,
    // never quite equal) would otherwise be passed over, and the job held as
    // preempted until some later RESUME, while the processor stands idle.
    SettleIfPending();
    const EventListView view = View();
    return FindEventBeforeIn(view, time, PREEMPTED) > FindEventBeforeIn(view, time, RESUME);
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
            ShowPassMessage("wrong", "Error");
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
    return FreeTimeWalk(time, demand, out, capacity, nullptr, 0);
}

int CTaskChannel::GetFreeTimeBound(double time, double demand, std::vector<TimeInterval>& out) const
{
    const size_t limit = FreeTimeIntervalLimit(m_count);
    if (out.size() < static_cast<size_t>(FREE_TIME_BUFFER))
        out.resize(FREE_TIME_BUFFER);
    return FreeTimeWalk(time, demand, out.data(), static_cast<int>(std::min(out.size(), limit)), &out, limit);
}

int CTaskChannel::FreeTimeWalk(double time, double demand, TimeInterval* out, int capacity,
                               std::vector<TimeInterval>* grow, size_t limit) const
{
    if (demand < 1e-6)
        demand = 1e-6;
    double t = time;
    int i = 0;
    for (;;) {
        t = NextRunnableTime(t);
        const double p = FindEvent(t, PREEMPTED, +1);
        if (i == capacity && grow && static_cast<size_t>(capacity) < limit) {
            // Twice the room, kept by the caller for the jobs after this one.
            const size_t room = std::min(limit, 2 * static_cast<size_t>(capacity));
            if (grow->size() < room)
                grow->resize(room);
            out = grow->data();
            capacity = static_cast<int>(room);
        }
        if (i == capacity) {
            // Text and caption are the system's own as they have always read.
            ShowPassMessage("Error", "GetFreeTimeBound() needs more memory");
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
    // The tests are exact: taken within the tolerance, a busy interval that
    // ends a few millionths after a release (or begins just before one) lost
    // that piece, so the lower task ran beside the higher one, and every task
    // below both saw two stretches overlap and ran through the second.
    const auto AtLeast = [](double a, double b) { return a >= b; };
    const TimeInterval& X = busy;
    const TimeInterval& R = region;
    first = X;
    if (X.start > R.end || R.start > X.end)
        return 0;
    if (AtLeast(X.start, R.start) && AtLeast(R.end, X.end))
        return -1;
    if (AtLeast(X.start, R.start) && AtLeast(R.end, X.start)) {
        first.start = R.end;
        first.end = X.end;
        return 1;
    }
    if (AtLeast(X.end, R.start) && AtLeast(R.end, X.end)) {
        first.start = X.start;
        first.end = R.start;
        return 1;
    }
    if (AtLeast(R.start, X.start) && AtLeast(X.end, R.end)) {
        first.start = X.start;
        first.end = R.start;
        second.start = R.end;
        second.end = X.end;
        return 2;
    }
    ShowPassMessage("Something Wrong", "PreemptRegion()");
    return 0;
}

// ---------------------------------------------------------------------------
// Completion pass

void CTaskChannel::SetCompleteEvent()
{
    if (!HasUsablePeriod())
        return;
    SettleIfPending();
    // The COMPLETE events are appended without sorting; the searches of the
    // later jobs see them after the ordered part of the list. What the
    // preemption pass kept is of no more use.
    ReleasePreemptionPassData();
    std::vector<TimeInterval> buffer(FREE_TIME_BUFFER);
    m_jobCompletions.clear();
    m_jobFirstRuns.clear();
    double previousCompletion = NAN;
    for (double t = m_start; t <= m_horizon; t = t + m_period) {
        if (BetweenJobs())
            return;
        const int n = GetFreeTimeBound(JobReadyTime(t, previousCompletion), m_computation, buffer);
        if (n > 0)
            AppendEvent(buffer[n - 1].end, COMPLETE);
        previousCompletion = n > 0 ? buffer[n - 1].end : NAN;
        m_jobCompletions.push_back(previousCompletion);
        m_jobFirstRuns.push_back(n > 0 ? buffer[0].start : NAN);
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
    if (n < 2)
        return true;
    // The key of each channel, smallest first: a higher priority number
    // comes first, so the priority is negated (exactly, as a double).
    double (*key)(const CTaskChannel&) = nullptr;
    switch (scheduling_policy) {
    case SCHEDULE_BY_PERIOD: key = [](const CTaskChannel& c) { return c.m_period; }; break;
    case SCHEDULE_BY_DEADLINE: key = [](const CTaskChannel& c) { return c.m_deadline; }; break;
    case SCHEDULE_BY_PRIORITY: key = [](const CTaskChannel& c) { return -static_cast<double>(c.m_priority); }; break;
    default:
        AfxMessageBox("CTaskScreenArray::Sort(int pindex, int scheduling_policy) is wrong.", AppTitle());
        return false;
    }
    // An exchange sort, not stable: equal keys may change places, and later
    // searches depend on that exact order, so it is kept. It runs on a copy
    // of the keys, since ten thousand tasks take fifty million comparisons.
    std::vector<CTaskChannel*> order(n);
    std::vector<double> keys(n);
    for (int i = 0; i < n; ++i) {
        order[i] = GetAt(pindex, i);
        keys[i] = key(*order[i]);
    }
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (keys[i] > keys[j]) {
                std::swap(keys[i], keys[j]);
                std::swap(order[i], order[j]);
            }
        }
    }
    for (int i = 0; i < n; ++i)
        SetAt(pindex, i, order[i]);
    return true;
}
