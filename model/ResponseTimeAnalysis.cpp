// Response-time analysis over the level-i busy period: for the jobs
// q = 0, 1, ... released in the busy period, the completion w_q is the least
// fixed point of w = (q+1)·C + sum over higher tasks of releases(w)·C_j, and
// the response is w_q - q·T. The busy period goes on while the next job is
// released before w_q.
#include "model/ResponseTimeAnalysis.h"

#include "model/TaskEvent.h"

#include <cmath>

namespace {

// The demand the schedule gives a job (GetFreeTimeBound raises smaller ones).
double EffectiveComputation(double c)
{
    return c < 1e-6 ? 1e-6 : c;
}

bool TakesPart(const RtaTask& t)
{
    return t.period >= MIN_PERIOD;
}

// Enough for busy periods of hundreds of thousands of jobs; beyond it the
// answer is Unknown rather than a long wait.
constexpr long long kWorkBudget = 50'000'000;

} // namespace

double ReleasesInWindow(double period, double window)
{
    const double limit = window - RTA_TOLERANCE;
    if (!(limit > 0))
        return 0;
    // A first guess by division, then corrected so the count is exactly
    // that of the products k·T below the limit.
    double n = std::ceil(limit / period);
    if (!(n < 0x1p52))
        return n; // counts this large are not exact in a double anyway
    while (n > 0 && (n - 1) * period >= limit)
        n -= 1;
    while (n * period < limit)
        n += 1;
    return n;
}

RtaResult AnalyseResponseTime(const std::vector<RtaTask>& tasks, int i, std::vector<double>* jobCompletions)
{
    if (jobCompletions)
        jobCompletions->clear();
    RtaResult r;
    const RtaTask& self = tasks[i];
    if (!std::isfinite(self.period) || !std::isfinite(self.computation))
        return r;
    if (!TakesPart(self)) {
        r.outcome = RtaOutcome::Unbounded;
        r.utilisation = INFINITY;
        return r;
    }
    std::vector<RtaTask> higher;
    double u = EffectiveComputation(self.computation) / self.period;
    for (int j = 0; j < i; ++j) {
        if (!TakesPart(tasks[j]))
            continue;
        if (!std::isfinite(tasks[j].period) || !std::isfinite(tasks[j].computation))
            return r;
        higher.push_back({tasks[j].period, EffectiveComputation(tasks[j].computation)});
        u += higher.back().computation / tasks[j].period;
    }
    r.utilisation = u;
    // Sums of rounded quotients: a set at exactly 1 may read a few units of
    // the last place above it, and its busy period still ends.
    if (u > 1 + 1e-9) {
        r.outcome = RtaOutcome::Unbounded;
        return r;
    }

    const double c = EffectiveComputation(self.computation);
    const double t = self.period;
    long long work = 0;
    double w = c;
    for (const RtaTask& h : higher)
        w += h.computation;
    for (int q = 0;; ++q) {
        // Least fixed point from below, starting at a known lower bound.
        const double own = (q + 1) * c;
        for (;;) {
            double next = own;
            for (const RtaTask& h : higher)
                next += ReleasesInWindow(h.period, w) * h.computation;
            work += 1 + static_cast<long long>(higher.size());
            if (work > kWorkBudget)
                return r; // Unknown
            if (next == w)
                break;
            w = next;
        }
        if (jobCompletions)
            jobCompletions->push_back(w);
        const double response = w - q * t;
        if (q == 0 || response > r.wcrt) {
            r.wcrt = response;
            r.worstJob = q;
        }
        r.busyPeriodJobs = q + 1;
        if (!((q + 1) * t < w - RTA_TOLERANCE))
            break; // the next job is released after the busy period
        w += c;
    }
    r.outcome = RtaOutcome::Bounded;
    return r;
}

std::vector<RtaResult> AnalyseResponseTimes(const std::vector<RtaTask>& tasks)
{
    std::vector<RtaResult> results;
    for (int i = 0; i < static_cast<int>(tasks.size()); ++i)
        results.push_back(AnalyseResponseTime(tasks, i));
    return results;
}

double LiuLaylandBound(int n)
{
    return n < 1 ? 0.0 : n * (std::pow(2.0, 1.0 / n) - 1);
}

double HyperbolicProduct(const std::vector<RtaTask>& tasks)
{
    double product = 1;
    for (const RtaTask& t : tasks)
        product *= t.computation / t.period + 1;
    return product;
}
