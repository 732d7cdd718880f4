// The execution intervals of a higher task's jobs, kept for the preemption
// pass: every lower task asks the same higher task for the same jobs, and
// while the higher task's list is unchanged the answers are the same. Jobs
// whose computation showed a message box are not kept, so that each lower
// task shows it again, as the procedure does.
#pragma once

#include "model/TaskEvent.h"

#include <cstddef>
#include <vector>

class FreeTimeCache {
public:
    // The intervals stored for job `job` (counted from the pass's first job)
    // with this ready time and demand, for this version of the list; null
    // when there are none.
    const TimeInterval* Find(size_t job, double time, double demand, unsigned version, int& count) const;
    // Stores the next job's intervals; earlier versions are dropped.
    void Store(size_t job, double time, double demand, unsigned version, const TimeInterval* intervals, int count);
    void Clear();

private:
    struct Entry {
        double time;
        double demand;
        size_t first;
        int count; // -1: not kept
    };
    unsigned m_version = 0;
    std::vector<Entry> m_entries;
    std::vector<TimeInterval> m_intervals;
};
