// Task sets that the schedule refuses before any pass runs, shared by the
// robustness tests (what the user is told, and that nothing is computed)
// and the chart tests (what the chart shows of a refusal).
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct BudgetTask {
    double period;
    double computation;
    int priority;
};

// Task sets whose schedule would take unbounded work: the driver refuses
// them before any pass, with one message box that says why, and the
// processor stays empty.
struct Refused {
    const char* name;
    std::vector<BudgetTask> tasks;
    int policy;
    // Which figures are over their budgets.
    bool overEvents;
    bool overChannelEvents;
    bool overWalk;
    bool overReorder;
};

inline std::ostream& operator<<(std::ostream& os, const Refused& r)
{
    return os << r.name;
}

// Three tasks by priority: the highest sets the horizon (1000), the second
// has 100,001 jobs, the lowest a period of 2.5e-3 (400,001 releases). Few
// events come out, but each job of the second walks all releases of the
// lowest: 4e10 steps.
inline const std::vector<BudgetTask> kEndlessWalk = {{1000, 1e-6, 3}, {0.01, 1e-6, 2}, {2.5e-3, 1e-6, 1}};

inline std::vector<BudgetTask> ManyBudgetTasks(int n, double period)
{
    return std::vector<BudgetTask>(static_cast<size_t>(n), BudgetTask{period, 0.1, 1});
}

inline std::vector<Refused> RefusedTaskSets()
{
    return {
        Refused{"Period1em5Beside1e5", {{1e-5, 0, 1}, {1e5, 1, 2}}, 1, true, true, true, false},
        Refused{"Period1e300BesideOne", {{1, 0.5, 1}, {1e300, 1, 2}}, 1, true, true, true, false},
        Refused{"Period1e308BesideOne", {{1, 0.5, 1}, {1e308, 1, 2}}, 1, true, true, true, false},
        Refused{
            "ComputationSpanningTheHorizon", {{1, 1e6, 3}, {1, 0.5, 2}, {5000, 1, 1}}, 1, true, true, false, true},
        Refused{"ThreeThousandTasks", ManyBudgetTasks(3000, 10), 1, true, false, false, false},
        // 600,001 jobs of the short task: 2.4 million events in its own list.
        Refused{"OneLongList", {{1, 0.5, 1}, {6e5, 1, 2}}, 1, false, true, false, false},
        Refused{"EndlessWalkFewEvents", kEndlessWalk, 0, false, false, true, false},
        // Found by the generated hostile files: jobs of 1e300 each span every
        // release of the lower tasks; two million events, minutes of ordering.
        Refused{"SpanningJobs",
                {{2, 1e300, 4}, {3, 1e300, 3}, {3, 1e6, 2}, {1000, 1e6, 1}},
                1,
                false,
                false,
                false,
                true},
    };
}

struct ResolutionTask {
    const char* name;
    double period;
    double computation;
};

// Computation times of 1e-6 and 1e-7 beside periods of 3e19 to 1e20: the
// passes gave one job of b two completions and its next none.
inline const std::vector<ResolutionTask> kHugeTimes = {{"a", 3e19, 1e-6}, {"b", 5e19, 2e19}, {"c", 1e20, 1e-7}};
