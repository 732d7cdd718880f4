// The order that the exchange sort of SortEvents gives an event list,
// reproduced without its quadratic work.
//
// After one exchange sort no later event precedes an earlier one, so times
// never decrease along a sorted list; only events of one time ("a group")
// can stand in more than one order. Where every two different events of a
// group are ordered by EventPrecedes, the group has exactly one sorted order
// and any sort finds it. Where a group holds events that EventPrecedes leaves
// unordered (a START and a PREEMPTED at one time, say), their order depends on
// what the exchange sort did before; for those groups the exchange sort's own
// steps are replayed, group by group (ExchangeGroup below).
#pragma once

#include "model/TaskEvent.h"

#include <cstdint>
#include <vector>

// One bit per event kind 0 to 30; every other kind shares bit 31.
inline uint32_t KindBit(int kind)
{
    return (kind >= 0 && kind < 31) ? (1u << kind) : (1u << 31);
}

// The kinds that an event of this kind precedes at an equal time.
inline uint32_t KindsPrecededBy(int kind)
{
    switch (kind) {
    case COMPLETE: return KindBit(RELEASE) | KindBit(START);
    case RELEASE: return KindBit(START);
    case RESUME: return KindBit(PREEMPTED);
    case DEADLINE: return ~KindBit(DEADLINE);
    default: return 0;
    }
}

// Kind sets in which every two different kinds are ordered at an equal time:
// a group of such kinds has only one sorted order (events of one kind and one
// time are then identical, unless the time is a zero of either sign).
inline bool KindsFormChain(uint32_t kinds)
{
    constexpr uint32_t jobKinds = (1u << RELEASE) | (1u << START) | (1u << COMPLETE);
    constexpr uint32_t preemptionKinds = (1u << PREEMPTED) | (1u << RESUME);
    constexpr uint32_t known = jobKinds | preemptionKinds | (1u << DEADLINE);
    if (kinds & ~known)
        return false;
    return !((kinds & jobKinds) && (kinds & preemptionKinds));
}

// Position of a kind within its group in that one order: DEADLINE; COMPLETE
// or RESUME; RELEASE or PREEMPTED; START.
inline int ChainRank(int kind)
{
    static constexpr signed char ranks[10] = {4, 2, 3, 1, 2, 4, 1, 4, 4, 0};
    return (kind >= 0 && kind < 10) ? ranks[kind] : 4;
}

// Same kind and the same time, bit for bit.
bool SameEvent(const TaskEvent& a, const TaskEvent& b);

// Orders events by time and, within a time, by ChainRank.
struct ChainOrder {
    bool operator()(const TaskEvent& a, const TaskEvent& b) const
    {
        if (a.time != b.time)
            return a.time < b.time;
        return ChainRank(a.kind) < ChainRank(b.kind);
    }
};

// One position of the exchange sort's moving part when a group of events of
// one time T starts to come in from the sorted list: either a run of `earlier`
// positions that hold events of times before T, or (earlier == 0) one event of
// time T that was appended after the sorted list.
struct GroupSlot {
    uint32_t earlier;
    TaskEvent event;
};

// The order in which the exchange sort puts down the events of time T, given
// the events of time T of the sorted list in their order (incoming) and the
// appended events at or before T in the order they were appended (slots).
// Appended events later than T take no part: nothing earlier ever changes
// places with them. The result is written to out; slots is used up.
//
// Why this is exact: the exchange sort of a sorted list plus appended events
// leaves the list alone up to the first event that an appended event
// precedes; from there on, position by position, the event of the list is
// carried through the appended part and swapped with every event there that
// precedes it. Events of earlier times precede everything of time T and leave
// first, in an order of their own; the events of time T therefore only meet
// each other and the number of earlier events still waiting, which is what
// slots describes.
void ExchangeGroup(const TaskEvent* incoming, int count, std::vector<GroupSlot>& slots, std::vector<TaskEvent>& out);

// The exchange sort of events[0, n), of which events[0, sorted) is already in
// exchange-sort order, with every time finite. Works group by group from the
// right and moves only the part of the list after the first appended time.
void SortSortedPrefixPlusTail(TaskEvent* events, int sorted, int n);

// The exchange sort of a list whose groups can each stand in only one order
// (KindsFormChain of all its kinds, finite times, no negative zero).
void SortChainList(TaskEvent* events, int n);

// Sorts events[0, n) by ChainOrder, in any order among events that it does
// not order; quick where the list is made of a few runs already in order.
void SortByChainOrder(TaskEvent* events, int n);

// Frees what SortByChainOrder keeps of the last list it sorted, for the
// next list that repeats most of it.
void ReleaseSharedRuns();

// Counts, for a set of tail positions 0..k-1, how many of a prefix of them are
// still present: the earlier events in front of a position of the moving part.
class PositionCounter {
public:
    // Positions 0..k-1, all present.
    void Reset(int k);
    void Remove(int position);
    int CountBefore(int position) const; // present positions < position
private:
    std::vector<int> m_tree;
};
