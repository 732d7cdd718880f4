#include "model/EventSearch.h"

#include "model/EventOrder.h"
#include "model/StepSearch.h"

#include <algorithm>

namespace {

constexpr int kBlock = KindIndex::kBlockEvents; // events per block mask
constexpr int kRun = 64;                        // blocks per run mask
constexpr uint32_t kOtherKinds = 1u << 31;

} // namespace

void KindIndex::Clear()
{
    m_blocks.clear();
    m_blockTimes.clear();
    m_runs.clear();
    m_covered = 0;
}

void KindIndex::Extend(const TaskEvent* events, int n)
{
    // A block at a time: its mask is gathered first, then entered once.
    int i = m_covered;
    while (i < n) {
        const size_t block = static_cast<size_t>(i / kBlock);
        const size_t run = block / kRun;
        if (block >= m_blocks.size()) {
            m_blocks.push_back(0);
            m_blockTimes.push_back(events[i].time);
        }
        if (run >= m_runs.size())
            m_runs.push_back(0);
        const int stop = std::min(n, static_cast<int>(block + 1) * kBlock);
        uint32_t kinds = 0;
        for (; i < stop; ++i)
            kinds |= KindBit(events[i].kind);
        m_blocks[block] |= kinds;
        m_runs[run] |= kinds;
    }
    if (n > m_covered)
        m_covered = n;
}

int KindIndex::FirstOfKind(const TaskEvent* events, int from, int to, int kind) const
{
    const uint32_t bit = KindBit(kind);
    int i = from;
    while (i < to) {
        // Whole runs and blocks without the kind are skipped; the masks of
        // kinds outside 0..30 are shared, so those are scanned.
        if (i % kBlock == 0 && bit != kOtherKinds) {
            const int block = i / kBlock;
            if (block % kRun == 0 && !(m_runs[block / kRun] & bit)) {
                i += kBlock * kRun;
                continue;
            }
            if (!(m_blocks[block] & bit)) {
                i += kBlock;
                continue;
            }
        }
        const int stop = std::min(to, (i / kBlock + 1) * kBlock);
        for (; i < stop; ++i)
            if (events[i].kind == kind)
                return i;
    }
    return -1;
}

int KindIndex::LastOfKind(const TaskEvent* events, int from, int to, int kind) const
{
    const uint32_t bit = KindBit(kind);
    int i = to; // candidates are below i
    while (i > from) {
        if (i % kBlock == 0 && bit != kOtherKinds) {
            const int block = i / kBlock - 1; // the block just below i
            if ((block + 1) % kRun == 0 && !(m_runs[block / kRun] & bit)) {
                i -= kBlock * kRun;
                continue;
            }
            if (!(m_blocks[block] & bit)) {
                i -= kBlock;
                continue;
            }
        }
        const int stop = std::max(from, ((i - 1) / kBlock) * kBlock);
        for (; i > stop; --i)
            if (events[i - 1].kind == kind)
                return i - 1;
    }
    return -1;
}

namespace {

// First index of the sorted part at which the scan's test holds; the test is
// monotone in time, so it holds from there to the end of the sorted part.
template <typename Test>
int FirstWhere(const EventListView& list, Test test)
{
    if (list.searchHint) {
        const size_t hint = static_cast<size_t>(std::max(*list.searchHint, 0));
        const size_t at = FirstFromHint(static_cast<size_t>(list.sorted), hint,
                                        [&](size_t i) { return test(list.events[i].time); });
        *list.searchHint = static_cast<int>(at);
        return static_cast<int>(at);
    }
    // First the block: the first block whose first event passes the test.
    // The index covers the sorted part, so its blocks' first times are
    // those of the list.
    const std::vector<double>& blockTimes = list.index->BlockTimes();
    const int blocks = (list.sorted + kBlock - 1) / kBlock;
    int blo = 0;
    int bhi = blocks;
    while (blo < bhi) {
        const int mid = blo + (bhi - blo) / 2;
        if (test(blockTimes[mid]))
            bhi = mid;
        else
            blo = mid + 1;
    }
    if (blo == 0)
        return 0;
    // Then within the block before it, whose first event fails the test.
    int lo = (blo - 1) * kBlock + 1;
    int hi = std::min(blo * kBlock, list.sorted);
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (test(list.events[mid].time))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

bool TailHolds(const EventListView& list, int kind)
{
    return (list.tailKinds & KindBit(kind)) != 0;
}

double FindForward(const EventListView& list, double t, int kind)
{
    const TaskEvent* e = list.events;
    const auto after = [t](double time) { return t - time < 0; };
    // The scan starts at the first event after t and returns the first event
    // of the kind from there on; a later start only sees less.
    int start = FirstWhere(list, after);
    // Past the ordered part only the tail is left; without an event of the
    // kind there the answer is "none", whatever the scan for its start would
    // find (the completion pass appends a COMPLETE per job to a tail that a
    // queued job's search would otherwise walk from its start every time).
    if (start == list.sorted && !TailHolds(list, kind))
        return 0.0;
    if (start == list.sorted) {
        start = -1;
        for (int i = list.sorted; i < list.count; ++i)
            if (after(e[i].time)) {
                start = i;
                break;
            }
        if (start < 0)
            return 0.0;
    } else {
        const int j = list.index->FirstOfKind(e, start, list.sorted, kind);
        if (j >= 0)
            return e[j].time;
        start = list.sorted;
    }
    if (TailHolds(list, kind))
        for (int j = start; j < list.count; ++j)
            if (e[j].kind == kind)
                return e[j].time;
    return 0.0;
}

template <typename AtOrAfter>
double FindBackward(const EventListView& list, int kind, AtOrAfter atOrAfter)
{
    const TaskEvent* e = list.events;
    // The scan looks backward from index q - 1 (from 0 when q is 0) for each
    // index q whose event is at or after t, in increasing q, and returns the
    // last event of the kind in the first such window that holds one. A window
    // holds one once it reaches the first event of the kind, f.
    int f = list.index->FirstOfKind(e, 0, list.sorted, kind);
    if (f < 0 && TailHolds(list, kind))
        for (int i = list.sorted; i < list.count; ++i)
            if (e[i].kind == kind) {
                f = i;
                break;
            }
    if (f < 0)
        return 0.0;
    const int firstSorted = FirstWhere(list, atOrAfter);
    int q = -1;
    const bool zeroQualifies = list.sorted > 0 ? firstSorted == 0 : (list.count > 0 && atOrAfter(e[0].time));
    if (f == 0 && zeroQualifies) {
        q = 0;
    } else if (f + 1 < list.sorted && firstSorted < list.sorted) {
        q = std::max(firstSorted, f + 1);
    } else {
        for (int i = std::max(list.sorted, f + 1); i < list.count; ++i)
            if (atOrAfter(e[i].time)) {
                q = i;
                break;
            }
    }
    if (q < 0)
        return 0.0;
    const int last = std::max(q - 1, 0);
    if (last >= list.sorted && TailHolds(list, kind))
        for (int j = last; j >= list.sorted; --j)
            if (e[j].kind == kind)
                return e[j].time;
    const int j = list.index->LastOfKind(e, 0, std::min(last, list.sorted - 1) + 1, kind);
    return j >= 0 ? e[j].time : 0.0;
}

} // namespace

double FindEventIn(const EventListView& list, double time, int kind, int direction)
{
    if (direction >= 0)
        return FindForward(list, time, kind);
    return FindBackward(list, kind, [time](double at) { return IsLessEqual(time - at, 0); });
}

double FindEventBeforeIn(const EventListView& list, double time, int kind)
{
    return FindBackward(list, kind, [time](double at) { return time - at <= 0; });
}

bool HasEventIn(const EventListView& list, double time, int kind)
{
    const TaskEvent* e = list.events;
    for (int i = FirstWhere(list, [time](double t) { return !(t < time); }); i < list.sorted && e[i].time == time;
         ++i)
        if (e[i].kind == kind)
            return true;
    if (TailHolds(list, kind))
        for (int i = list.sorted; i < list.count; ++i)
            if (e[i].time == time && e[i].kind == kind)
                return true;
    return false;
}
