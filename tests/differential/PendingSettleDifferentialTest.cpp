// The put-off preemption events against the exchange sort after every job:
// a sorted list of releases, starts and deadlines, then runs of jobs (one run
// per higher task) of PREEMPTED/RESUME events, appended and settled at once,
// must give the list that appending each job and sorting the whole list
// gives. The times are drawn from a few instants, so that jobs keep landing
// on the releases and starts, and the jobs of a run come in any order of
// time: the settle follows the jobs of a run in order of time where they come
// so, and must not rely on it where they do not.
#include "reference/LiteralSchedule.h"

#include "model/PendingPreemptions.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <vector>

namespace {

class PendingJobsGenerator {
public:
    explicit PendingJobsGenerator(uint32_t seed) : m_rng(seed) {}

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // One of a few instants; halves too, so that not every event falls on one.
    double Time() { return Int(0, 16) * 0.5; }

    // The sorted list the jobs are appended to: a job of the task at some
    // instants (release, start, deadline).
    std::vector<TaskEvent> Prefix()
    {
        std::vector<TaskEvent> list;
        const int jobs = Int(1, 5);
        for (int j = 0; j < jobs; ++j) {
            const double release = Int(0, 8);
            list.push_back({RELEASE, release});
            list.push_back({START, release + Int(0, 1)});
            list.push_back({DEADLINE, release + Int(1, 4)});
        }
        literal::SortEvents(list.data(), static_cast<int>(list.size()));
        return list;
    }

    // One job: one to three PREEMPTED/RESUME pairs, each pair in order.
    std::vector<TaskEvent> Job()
    {
        std::vector<TaskEvent> job;
        const int pairs = Int(1, 3);
        for (int p = 0; p < pairs; ++p) {
            const double a = Time();
            const double b = a + Int(0, 4) * 0.5;
            job.push_back({PREEMPTED, a});
            job.push_back({RESUME, b});
        }
        return job;
    }

private:
    std::mt19937 m_rng;
};

std::string Describe(const std::vector<TaskEvent>& list)
{
    std::ostringstream text;
    for (const TaskEvent& e : list)
        text << e.kind << "@" << e.time << " ";
    return text.str();
}

TEST(PendingSettleDifferential, SettledListsEqualTheSortAfterEveryJob)
{
    PendingJobsGenerator generator(4242u);
    int outOfOrderRuns = 0;
    for (int set = 0; set < 3000; ++set) {
        std::vector<TaskEvent> literalList = generator.Prefix();
        std::vector<TaskEvent> settledList = literalList;
        PendingPreemptions pending;
        const int runs = generator.Int(1, 4);
        for (int r = 0; r < runs; ++r) {
            pending.BeginHigherTask();
            const int jobs = generator.Int(1, 6);
            double lastEarliest = -1.0;
            for (int j = 0; j < jobs; ++j) {
                const std::vector<TaskEvent> job = generator.Job();
                literalList.insert(literalList.end(), job.begin(), job.end());
                literal::SortEvents(literalList.data(), static_cast<int>(literalList.size()));
                const unsigned first = static_cast<unsigned>(settledList.size());
                settledList.insert(settledList.end(), job.begin(), job.end());
                pending.AddJob(settledList.data(), first, static_cast<unsigned>(settledList.size()));
                double earliest = job[0].time;
                for (const TaskEvent& e : job)
                    earliest = std::min(earliest, e.time);
                if (j > 0 && earliest < lastEarliest)
                    ++outOfOrderRuns;
                lastEarliest = earliest;
            }
        }
        pending.Settle(settledList.data());
        ASSERT_EQ(Describe(settledList), Describe(literalList)) << "set " << set;
    }
    // The sets do reach runs whose jobs do not come in order of time.
    EXPECT_GT(outOfOrderRuns, 1000);
}

} // namespace
