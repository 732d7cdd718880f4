#include "BaselineSimulator.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <queue>

namespace {

struct Release {
    double time;
    int task;
};

// Orders the heap: earliest release on top, the higher task first at a tie.
struct ReleasedLater {
    bool operator()(const Release& a, const Release& b) const
    {
        return a.time > b.time || (a.time == b.time && a.task > b.task);
    }
};

// An interval in which one task runs without a break.
struct Segment {
    double start;
    double end;
    int task;
};

// Release instants by repeated addition, as every pass steps through them.
std::vector<double> ReleaseTimes(double period, double horizon, bool tolerant)
{
    std::vector<double> times;
    if (period < MIN_PERIOD)
        return times;
    for (double t = 0; tolerant ? IsLessEqual(t, horizon) : t <= horizon; t = t + period)
        times.push_back(t);
    return times;
}

// The tasks that have work waiting, one bit each: the highest is the lowest
// set bit, found a word at a time.
class ReadyTasks {
public:
    explicit ReadyTasks(int n) : m_words((n + 63) / 64, 0) {}
    bool Empty() const { return m_set == 0; }
    void Insert(int k)
    {
        uint64_t& word = m_words[k >> 6];
        m_set += (word >> (k & 63) & 1) == 0;
        word |= uint64_t(1) << (k & 63);
    }
    void Erase(int k)
    {
        m_words[k >> 6] &= ~(uint64_t(1) << (k & 63));
        --m_set;
    }
    int Highest() const
    {
        size_t i = 0;
        while (m_words[i] == 0)
            ++i;
        return static_cast<int>(i * 64 + static_cast<size_t>(__builtin_ctzll(m_words[i])));
    }

private:
    std::vector<uint64_t> m_words;
    int m_set = 0; // tasks in the set
};

// A task's waiting jobs: all demand the same, so their number and what the
// oldest has left are the whole queue.
struct Backlog {
    long jobs = 0;
    double left = 0.0; // of the oldest job
};

// Runs the processor: returns the segments in time order and adds a COMPLETE
// event to each task's list where one of its jobs ends. A preempted job keeps
// its remaining demand and goes on where the higher work ends; jobs of one
// task run in release order, each ready once the one before it completes.
std::vector<Segment> Run(const std::vector<BaselineTask>& tasks, const std::vector<std::vector<double>>& releases,
                         std::vector<std::vector<TaskEvent>>& events)
{
    const int n = static_cast<int>(tasks.size());
    std::priority_queue<Release, std::vector<Release>, ReleasedLater> heap;
    std::vector<size_t> nextRelease(n, 0);
    for (int k = 0; k < n; ++k)
        if (!releases[k].empty())
            heap.push({releases[k][0], k});
    std::vector<Backlog> backlog(n);
    ReadyTasks ready(n);
    std::vector<Segment> segments;
    int running = -1;
    double segmentStart = 0.0;
    double now = 0.0;
    while (!heap.empty() || !ready.Empty()) {
        if (ready.Empty())
            now = heap.top().time;
        while (!heap.empty() && heap.top().time <= now) {
            const Release r = heap.top();
            heap.pop();
            Backlog& b = backlog[r.task];
            if (b.jobs++ == 0)
                b.left = std::max(tasks[r.task].computation, 1e-6);
            ready.Insert(r.task);
            if (++nextRelease[r.task] < releases[r.task].size())
                heap.push({releases[r.task][nextRelease[r.task]], r.task});
        }
        const int k = ready.Highest();
        if (k != running) {
            if (running >= 0) { // preempted: the segment ends, the job keeps what is left
                segments.push_back({segmentStart, now, running});
                backlog[running].left = backlog[running].left - (now - segmentStart);
            }
            running = k;
            segmentStart = now;
        }
        const double next = heap.empty() ? std::numeric_limits<double>::infinity() : heap.top().time;
        Backlog& b = backlog[k];
        if (next - segmentStart >= b.left) {
            const double end = segmentStart + b.left;
            segments.push_back({segmentStart, end, k});
            events[k].push_back({COMPLETE, end});
            if (--b.jobs == 0)
                ready.Erase(k);
            else
                b.left = std::max(tasks[k].computation, 1e-6);
            running = -1;
            now = end;
        } else {
            now = next; // the next release decides whether k goes on
        }
    }
    return segments;
}

void AddPair(std::vector<TaskEvent>& list, double preempted, double resumed)
{
    list.push_back({PREEMPTED, preempted});
    list.push_back({RESUME, resumed});
}

// The PREEMPTED/RESUME pairs of task k: every segment of a higher task,
// cut at each release of k that falls inside it.
void AddPreemptions(int k, const std::vector<Segment>& segments, const std::vector<double>& cuts,
                    std::vector<TaskEvent>& list)
{
    size_t first = 0;
    for (const Segment& x : segments) {
        if (x.task >= k)
            continue;
        while (first < cuts.size() && cuts[first] < x.start)
            ++first;
        bool cut = false;
        for (size_t i = first; i < cuts.size() && cuts[i] <= x.end; ++i) {
            const double s = cuts[i];
            cut = true;
            if (s == x.start && s == x.end)
                continue;
            if (s == x.start) {
                AddPair(list, s, x.end);
            } else if (s == x.end) {
                AddPair(list, x.start, s);
            } else {
                AddPair(list, x.start, s);
                AddPair(list, s, x.end);
            }
        }
        if (!cut)
            AddPair(list, x.start, x.end);
    }
}

} // namespace

std::vector<std::vector<TaskEvent>> SimulateBaseline(const std::vector<BaselineTask>& tasks, double horizon)
{
    const int n = static_cast<int>(tasks.size());
    std::vector<std::vector<TaskEvent>> events(n);
    std::vector<std::vector<double>> releases(n);
    for (int k = 0; k < n; ++k)
        releases[k] = ReleaseTimes(tasks[k].period, horizon, true);
    const std::vector<Segment> segments = Run(tasks, releases, events);
    for (int k = 0; k < n; ++k) {
        const BaselineTask& t = tasks[k];
        const double deadline = t.deadline < 1e-5 ? t.period : t.deadline;
        std::vector<TaskEvent>& list = events[k];
        for (double r : releases[k]) {
            list.push_back({RELEASE, r});
            list.push_back({START, r});
            list.push_back({DEADLINE, r + deadline});
        }
        AddPreemptions(k, segments, ReleaseTimes(t.period, horizon, false), list);
    }
    return events;
}
