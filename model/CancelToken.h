// A request to stop a computation in progress. Whoever watches the
// computation sets it (the "Stop computing" button of a repeated message box,
// a progress dialog's Cancel); the schedule passes look at it between jobs
// and end early. It may be set from another thread.
#pragma once

#include <atomic>

class CancelToken {
public:
    void RequestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return m_stop.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_stop{false};
};
