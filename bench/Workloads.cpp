#include "Workloads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

Workload TwoTaskExample()
{
    return {"(a) two tasks", {{5, 0, 2}, {10, 0, 3}}};
}

Workload GeneratedWorkload(const std::string& name, int n, double shortest, double longest, double utilisation,
                           unsigned seed, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Workload w{name, {}};
    // UUniFast: n utilisations, uniformly distributed over those summing to the total.
    std::vector<double> shares(n);
    double remaining = utilisation;
    for (int i = 0; i < n - 1; ++i) {
        const double next = remaining * std::pow(unit(rng), 1.0 / (n - 1 - i));
        shares[i] = remaining - next;
        remaining = next;
    }
    shares[n - 1] = remaining;
    const double logLo = std::log(shortest);
    const double logHi = std::log(longest);
    for (int i = 0; i < n; ++i) {
        // The first two tasks take the ends of the range, so the horizon and
        // the spread of periods are those the workload names.
        double period =
            std::max(shortest, std::round(std::exp(logLo + unit(rng) * (logHi - logLo)) * scale) / scale);
        if (i == 0)
            period = shortest;
        if (i == 1)
            period = longest;
        w.tasks.push_back({period, 0.0, shares[i] * period});
    }
    return w;
}

std::vector<Workload> AllWorkloads()
{
    std::vector<Workload> all;
    all.push_back(TwoTaskExample());
    all.push_back(GeneratedWorkload("(b) 10 tasks, periods 10-100, U 0.7", 10, 10, 100, 0.7, 2024));
    Workload c = GeneratedWorkload("(c) 50 tasks, periods 1-1000, U 0.7", 50, 1, 1000, 0.7, 7);
    all.push_back(c);
    Workload d = c;
    d.name = "(d) the same 50 tasks at U 1.3";
    for (WorkloadTask& t : d.tasks)
        t.computation = t.computation * (1.3 / 0.7);
    all.push_back(d);
    all.push_back(GeneratedWorkload("(e) 200 tasks, periods 1-500, U 0.7", 200, 1, 500, 0.7, 11));
    return all;
}

std::vector<Workload> LargeWorkloads()
{
    return {GeneratedWorkload("(f) 300 tasks, periods 1-500, U 0.8", 300, 1, 500, 0.8, 13),
            GeneratedWorkload("(g) 500 tasks, periods 1-1000, U 0.8", 500, 1, 1000, 0.8, 17)};
}

Workload HundredMillionWorkload()
{
    return GeneratedWorkload("(h) 700 tasks, periods 1-1000, U 0.8", 700, 1, 1000, 0.8, 19);
}

std::vector<Workload> DecimalWorkloads()
{
    return {GeneratedWorkload("(c') 50 tasks, periods 1-1000 to 0.001, U 0.7", 50, 1, 1000, 0.7, 7, 3),
            GeneratedWorkload("(e') 200 tasks, periods 1-500 to 0.001, U 0.7", 200, 1, 500, 0.7, 11, 3),
            GeneratedWorkload("(f') 300 tasks, periods 1-500 to 0.001, U 0.8", 300, 1, 500, 0.8, 13, 3),
            GeneratedWorkload("(g') 500 tasks, periods 1-1000 to 0.001, U 0.8", 500, 1, 1000, 0.8, 17, 3),
            GeneratedWorkload("(h') 700 tasks, periods 1-1000 to 0.001, U 0.8", 700, 1, 1000, 0.8, 19, 3)};
}

std::vector<Workload> ScalingWorkloads()
{
    std::vector<Workload> series;
    for (int longest : {20, 50, 100, 150, 200})
        series.push_back(GeneratedWorkload("(c) with periods 1-" + std::to_string(longest), 50, 1, longest, 0.7, 7));
    return series;
}

std::list<TaskInfo> WorkloadTasks(const Workload& w)
{
    std::list<TaskInfo> tasks;
    for (const WorkloadTask& t : w.tasks) {
        TaskInfo task;
        task.name = "task";
        task.period = t.period;
        task.deadline = t.deadline;
        task.computation = t.computation;
        tasks.push_back(task);
    }
    return tasks;
}

std::string TaskFileText(const Workload& w)
{
    std::string text = "CPU0\n";
    char line[200];
    for (size_t i = 0; i < w.tasks.size(); ++i) {
        const WorkloadTask& t = w.tasks[i];
        std::snprintf(line, sizeof line, "%zu T%zu %.17g %.17g %.17g 0 0\n", i + 1, i + 1, t.period, t.deadline,
                      t.computation);
        text += line;
    }
    return text;
}
