// The list queries FindEvent and HasEvent on a list whose first part is in
// exchange-sort order, with the exact results of their scans from the start.
//
// In the sorted part times never decrease, so "the first event after t" and
// "the first event at or (tolerantly) after t" are found by a search from
// where the last one ended (StepSearch.h): the tests the scans make,
// t - time < 0 and IsLessEqual(t - time, 0), are monotone in time. Events of
// a kind are found through one kind mask per block of 64 events. Events
// appended after the sorted part (the COMPLETE events of the completion pass,
// until its sort) are scanned as the procedures scan them.
#pragma once

#include "model/TaskEvent.h"

#include <cstdint>
#include <vector>

// Which kinds occur in each block of 64 events of the sorted part, and in
// each run of 64 blocks.
class KindIndex {
public:
    void Clear();
    // Covers events[0, n); n never shrinks between Clears.
    void Extend(const TaskEvent* events, int n);
    int Covered() const { return m_covered; }
    // First index in [from, to) holding the kind, or -1.
    int FirstOfKind(const TaskEvent* events, int from, int to, int kind) const;
    // Last index in [from, to) holding the kind, or -1.
    int LastOfKind(const TaskEvent* events, int from, int to, int kind) const;
    // The time of the first event of each block: a search over the sorted
    // part looks here first and reads the long list in one block only.
    const std::vector<double>& BlockTimes() const { return m_blockTimes; }
    static constexpr int kBlockEvents = 64;

private:
    std::vector<double> m_blockTimes;
    std::vector<uint32_t> m_blocks;
    std::vector<uint32_t> m_runs;
    int m_covered = 0;
};

// A list as the queries see it: events[0, sorted) in exchange-sort order with
// finite times and indexed; events[sorted, count) in any order, of the kinds
// in tailKinds (KindBit masks). searchHint, when set, holds where the last
// search over the sorted part ended; a search starts from there and leaves
// its own end there. The passes ask about times close to each other, one after
// another, so most searches then take a few steps, not a full binary search.
// Any value of the hint gives the same answers.
struct EventListView {
    const TaskEvent* events;
    int sorted;
    int count;
    const KindIndex* index;
    uint32_t tailKinds;
    int* searchHint = nullptr;
};

double FindEventIn(const EventListView& list, double time, int kind, int direction);
// FindEventIn's backward search with "at or after the time" taken exactly
// instead of within the tolerance.
double FindEventBeforeIn(const EventListView& list, double time, int kind);
bool HasEventIn(const EventListView& list, double time, int kind);
