// Random task sets for the differential tests: small enough for the literal
// passes, and drawn to reach the corners where the exact order of events is
// delicate.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

struct GeneratedTask {
    double period;
    double deadline;
    double computation;
    double start;
    int priority;
};

struct GeneratedTaskSet {
    std::vector<GeneratedTask> tasks;
    int policy; // 0 priority, 1 period, 2 deadline
    std::string Describe() const
    {
        std::ostringstream text;
        text.precision(17);
        text << "policy " << policy << ":";
        for (const GeneratedTask& t : tasks)
            text << " {P " << t.period << " D " << t.deadline << " C " << t.computation << " S " << t.start
                 << " prio " << t.priority << "}";
        return text.str();
    }
};

// The families of task sets, each aimed at one kind of delicate case.
enum class TaskSetFamily {
    IntegerPeriods, // many events at one time: releases coincide with preemptions
    FractionalPeriods,
    EqualPeriods,     // ties in the priority sort, which is not stable
    OddDeadlines,     // 0, negative, shorter and longer than the period
    TinyComputations, // below 1e-6, zero, negative
    Overload,         // missed deadlines and long preemption chains
    LongJobs,         // a job running in more than 128 execution intervals
    StartOffsets,     // regions of real length in the preemption pass
    NonFinite,        // a time that is not a number or not finite
    Larger,           // longer lists: many release instants and jobs per anchor
    SpanningJobs,     // a higher job that spans many releases of a lower task
    CrowdedInstants,  // heavy overload of many tasks: dozens of events at one release instant
    Mixed,
    Count
};

class TaskSetGenerator {
public:
    explicit TaskSetGenerator(uint32_t seed) : m_rng(seed) {}

    GeneratedTaskSet Next(TaskSetFamily family)
    {
        GeneratedTaskSet set;
        set.policy = 1;
        const int n = Int(1, 6);
        switch (family) {
        case TaskSetFamily::IntegerPeriods:
            for (int i = 0; i < n; ++i)
                set.tasks.push_back({double(Int(1, 12)), 0, Real(0.1, 3), 0, Int(0, 5)});
            break;
        case TaskSetFamily::FractionalPeriods:
            for (int i = 0; i < n; ++i)
                set.tasks.push_back({Round(Real(0.3, 15), Int(1, 2)), 0, Round(Real(0.05, 2), 2), 0, 0});
            break;
        case TaskSetFamily::EqualPeriods: {
            const double shared = double(Int(2, 8));
            for (int i = 0; i < n; ++i)
                set.tasks.push_back({Int(0, 2) ? shared : double(Int(1, 10)), 0, Real(0.1, 2), 0, Int(0, 3)});
            set.policy = Int(0, 2);
            break;
        }
        case TaskSetFamily::OddDeadlines: {
            for (int i = 0; i < n; ++i) {
                const double p = double(Int(2, 12));
                const double deadlines[] = {0.0, -3.0, -5e-7, 5e-7, p * 0.5, p, p * 1.5, p * 3, Real(0.1, 2 * p)};
                set.tasks.push_back({p, deadlines[Int(0, 8)], Real(0.1, 3), 0, Int(0, 4)});
            }
            set.policy = Int(1, 2);
            break;
        }
        case TaskSetFamily::TinyComputations:
            for (int i = 0; i < n; ++i) {
                const double computations[] = {0.0, 1e-7, 5e-7, 1e-6, 2e-6, -1.0, Real(0.1, 2)};
                set.tasks.push_back({double(Int(1, 10)), 0, computations[Int(0, 6)], 0, 0});
            }
            break;
        case TaskSetFamily::Overload:
            for (int i = 0; i < n; ++i) {
                const double p = Int(0, 1) ? double(Int(1, 10)) : Round(Real(0.5, 10), 1);
                set.tasks.push_back({p, Int(0, 3) ? 0.0 : Real(0.5, 2 * p), p * Real(0.3, 1.2), 0, Int(0, 5)});
            }
            set.policy = Int(0, 2);
            break;
        case TaskSetFamily::LongJobs: {
            // A frequent task leaves short gaps; a long job runs in more of
            // them than the work buffer first holds: just past 128, or some
            // 500 (one set in ten).
            const double gap = 1.0 - Real(0.85, 0.95);
            const int stretches = Int(0, 9) == 0 ? Int(480, 520) : Int(129, 170);
            set.tasks.push_back({1.0, 0, 1.0 - gap, 0, 0});
            set.tasks.push_back({double(stretches + Int(10, 40)), 0, gap * (stretches - 0.5), 0, 0});
            if (Int(0, 1))
                set.tasks.push_back({double(Int(3, 9)), 0, Real(0.01, 0.05), 0, 0});
            break;
        }
        case TaskSetFamily::StartOffsets:
            for (int i = 0; i < n; ++i)
                set.tasks.push_back(
                    {double(Int(2, 12)), 0, Real(0.1, 2), Int(0, 2) ? 0.0 : Round(Real(0, 3), 1), Int(0, 4)});
            set.policy = Int(0, 2);
            break;
        case TaskSetFamily::NonFinite: {
            const double nan = std::nan("");
            const double inf = HUGE_VAL;
            for (int i = 0; i < n; ++i)
                set.tasks.push_back({double(Int(1, 8)), 0, Real(0.1, 2), 0, 0});
            GeneratedTask& odd = set.tasks[Int(0, n - 1)];
            switch (Int(0, 5)) {
            case 0: odd.computation = nan; break;
            case 1: odd.computation = inf; break;
            case 2: odd.deadline = nan; break;
            case 3: odd.deadline = inf; break;
            case 4: odd.start = nan; break;
            default: odd.start = -0.0; break;
            }
            break;
        }
        case TaskSetFamily::SpanningJobs: {
            // By priority: a long job first, over tasks of short periods.
            const double longPeriod = double(Int(20, 40));
            set.tasks.push_back({longPeriod, 0, longPeriod * Real(0.3, 0.6), 0, 9});
            set.tasks.push_back({Round(Real(0.3, 1.5), 1), 0, Real(0.02, 0.1), Int(0, 1) ? 0.0 : 0.1, 5});
            if (Int(0, 1))
                set.tasks.push_back({double(Int(2, 6)), 0, Real(0.1, 0.5), 0, 7});
            set.policy = 0;
            break;
        }
        case TaskSetFamily::CrowdedInstants: {
            // Jobs that outlast their periods overlap their successors, so
            // many busy intervals of the higher tasks span or end at each
            // release of a lower one.
            const int count = Int(6, 12);
            for (int i = 0; i < count; ++i) {
                const double p = double(Int(1, 6));
                set.tasks.push_back({p, Int(0, 3) ? 0.0 : p * 0.5, p * Real(0.5, 5.0), 0, Int(0, 6)});
            }
            set.policy = Int(0, 2);
            break;
        }
        case TaskSetFamily::Larger: {
            const int count = Int(6, 10);
            set.tasks.push_back({1.0, 0, Real(0.05, 0.3), 0, 0});
            for (int i = 1; i < count; ++i) {
                const double p = Int(0, 3) ? double(Int(2, 30)) : Round(Real(1.5, 30), 1);
                set.tasks.push_back({p, 0, p * Real(0.02, 0.15), 0, Int(0, 5)});
            }
            set.policy = Int(0, 3) ? 1 : Int(0, 2);
            break;
        }
        default: {
            for (int i = 0; i < n; ++i) {
                const double p = Int(0, 2) ? double(Int(1, 16)) : Round(Real(0.2, 16), Int(1, 3));
                const double deadlines[] = {0.0, 0.0, -1.0, p * 0.7, p * 2};
                const double c = Int(0, 9) ? p * Real(0.05, 0.9) : 1e-7;
                set.tasks.push_back({p, deadlines[Int(0, 4)], c, Int(0, 5) ? 0.0 : Round(Real(0, 2), 1), Int(0, 4)});
            }
            set.policy = Int(0, 2);
            break;
        }
        }
        return set;
    }

    // n tasks with whole periods drawn log-uniformly from [1, longest] and
    // utilisations summing to the given total: long lists with many tasks
    // released at the same instants.
    GeneratedTaskSet Large(int n, double longest, double utilisation)
    {
        GeneratedTaskSet set;
        set.policy = 1;
        double remaining = utilisation;
        for (int i = 0; i < n; ++i) {
            const double share =
                i + 1 < n ? remaining - remaining * std::pow(Real(0, 1), 1.0 / (n - 1 - i)) : remaining;
            remaining -= share;
            const double p = std::max(1.0, std::round(std::exp(Real(0, std::log(longest)))));
            set.tasks.push_back({p, 0, share * p, 0, 0});
        }
        return set;
    }

private:
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
    static double Round(double v, int decimals)
    {
        const double scale = std::pow(10.0, decimals);
        return std::round(v * scale) / scale;
    }

    std::mt19937 m_rng;
};
