// Response-time analysis over the level-i busy period: for the jobs
// q = 0, 1, ... released in the busy period, the completion w_q is the least
// fixed point of w = (q+1)·C + sum over higher tasks of releases(w)·C_j, and
// the response is w_q - q·T. The busy period goes on while the next job is
// released before w_q.
#include "model/ResponseTimeAnalysis.h"

#include "model/CancelToken.h"
#include "model/TaskEvent.h"

#include <algorithm>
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

bool Finite(const RtaTask& t)
{
    return std::isfinite(t.period) && std::isfinite(t.computation);
}

// A sum of quotients carried as an unevaluated pair hi + lo: each quotient
// with its exact remainder (by fma), each addition with its rounding error.
struct PairSum {
    double hi = 0.0;
    double lo = 0.0;
    int terms = 0;

    void AddQuotient(double c, double t)
    {
        const double q = c / t;
        const double q2 = std::fma(-q, t, c) / t;
        const double s = hi + q;
        const double b = s - hi;
        const double e = (hi - (s - b)) + (q - b);
        const double l = lo + e + q2;
        hi = s + l;
        lo = l - (hi - s);
        ++terms;
    }

    bool AboveOne() const
    {
        if (!(hi < 2))
            return hi > 1;
        // hi - 1 is exact from 0.5 up; below that the sum is far from 1.
        const double band = (terms + 2) * 0x1p-100 * 2;
        return (hi - 1) + lo > band;
    }
};

// A task above the analysed one, with its demand as the schedule gives it.
struct Interferer {
    double period;
    double computation;
};

// The work budget of one analysis: of the task and of the whole set.
struct Work {
    long long task;
    long long* total;
    const CancelToken* cancel;
    long long sinceCheck = 0;

    // False when the work is spent (the cause is set) or a stop was asked.
    bool Take(long long units, RtaUnknownCause& cause)
    {
        task -= units;
        *total -= units;
        if (task < 0 || *total < 0) {
            cause = RtaUnknownCause::Budget;
            return false;
        }
        sinceCheck += units;
        if (cancel && sinceCheck > 100'000) {
            sinceCheck = 0;
            if (cancel->StopRequested()) {
                cause = RtaUnknownCause::Cancelled;
                return false;
            }
        }
        return true;
    }
};

// The releases of the dominant task d that the least fixed point of
// w = a + n·C_d, with the other counts held, surely lies above: the iteration
// may start there instead of creeping up one period a step. Far enough below
// the real count that rounding of the sums cannot carry it past; -1 when no
// jump is worth making.
double JumpCount(double a, const Interferer& d, size_t higher)
{
    const double slack = d.period - d.computation;
    if (!(slack > 0))
        return -1;
    const double estimate = (a - RTA_TOLERANCE) / slack;
    if (!(estimate > 4) || !(estimate < 0x1p50))
        return -1;
    // Bound on the rounding of W(n), a sum of higher + 1 terms, and of the
    // limit and n·T_d it is compared with: (terms + 2) units of the last
    // place of the largest of them, taken twice.
    const double error = static_cast<double>(higher + 4) * 0x1p-52 * (std::fabs(a) + estimate * d.period + 1);
    const double margin = std::ceil(2 * error / slack) + 2;
    return std::floor(estimate) - margin;
}

// The analysis of a task that takes part against the higher tasks that do.
RtaResult Analyse(double period, double computation, const std::vector<Interferer>& higher, bool aboveOne,
                  double utilisation, Work& work, std::vector<double>* jobCompletions)
{
    RtaResult r;
    r.utilisation = utilisation;
    r.unknownCause = RtaUnknownCause::None;
    if (aboveOne) {
        r.outcome = RtaOutcome::Unbounded;
        return r;
    }
    // The task of the largest utilisation below 1 sets the pace of a long
    // fixed-point search; its count is the one to jump.
    int dominant = -1;
    for (size_t j = 0; j < higher.size(); ++j) {
        const Interferer& h = higher[j];
        if (h.computation < h.period
            && (dominant < 0 || h.computation / h.period > higher[dominant].computation / higher[dominant].period))
            dominant = static_cast<int>(j);
    }

    const double c = computation;
    const double t = period;
    const auto unknown = [&](RtaUnknownCause cause) {
        RtaResult u;
        u.utilisation = utilisation;
        u.unknownCause = cause;
        if (jobCompletions)
            jobCompletions->clear();
        return u;
    };
    // The window only grows over the busy period, so the release counts only
    // grow too: a count is evaluated again only once the window's limit
    // passes its last release k·T. The dominant task's count, which changes
    // at almost every step, is evaluated every time and kept out of that test.
    std::vector<double> counts(higher.size(), 0.0);
    double lowestLast = -INFINITY; // least k·T over the counts other than the dominant one
    const auto updateCounts = [&](double window) -> long long {
        long long evaluated = 0;
        if (dominant >= 0) {
            counts[dominant] = ReleasesInWindow(higher[dominant].period, window);
            ++evaluated;
        }
        if (!(lowestLast < window - RTA_TOLERANCE))
            return evaluated;
        lowestLast = INFINITY;
        for (size_t j = 0; j < higher.size(); ++j) {
            if (static_cast<int>(j) == dominant)
                continue;
            counts[j] = ReleasesInWindow(higher[j].period, window);
            ++evaluated;
            // Counts this large are not exact: evaluate them every time.
            const double last = counts[j] < 0x1p52 ? counts[j] * higher[j].period : -INFINITY;
            lowestLast = std::min(lowestLast, last);
        }
        return evaluated;
    };
    const auto demand = [&](double own) {
        double sum = own;
        for (size_t j = 0; j < higher.size(); ++j)
            sum += counts[j] * higher[j].computation;
        return sum;
    };
    // A sum costs about an eighth of a release count.
    const long long sumWork = 1 + static_cast<long long>(higher.size()) / 8;
    double w = c;
    for (const Interferer& h : higher)
        w += h.computation;
    for (int q = 0;; ++q) {
        // Least fixed point from below, starting at a known lower bound.
        const double own = (q + 1) * c;
        for (;;) {
            if (!std::isfinite(w))
                return unknown(RtaUnknownCause::Overflow);
            const long long evaluated = updateCounts(w);
            RtaUnknownCause cause = RtaUnknownCause::None;
            if (!work.Take(sumWork + evaluated, cause))
                return unknown(cause);
            const double next = demand(own);
            if (next == w)
                break;
            if (dominant >= 0) {
                const Interferer& d = higher[dominant];
                const double held = next - counts[dominant] * d.computation;
                const double jump = JumpCount(held, d, higher.size());
                if (jump > counts[dominant] + 1) {
                    counts[dominant] = jump;
                    w = demand(own);
                    continue;
                }
            }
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
        r.busyPeriod = w;
        if (!((q + 1) * t < w - RTA_TOLERANCE))
            break; // the next job is released after the busy period
        w += c;
    }
    r.outcome = RtaOutcome::Bounded;
    return r;
}

} // namespace

double ReleasesInWindow(double period, double window)
{
    const double limit = window - RTA_TOLERANCE;
    if (!(limit > 0))
        return 0;
    if (limit <= period)
        return 1; // only the release at 0: the common case of a long period, without a division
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

bool UtilisationAboveOne(const std::vector<RtaTask>& tasks)
{
    PairSum sum;
    for (const RtaTask& t : tasks)
        sum.AddQuotient(t.computation, t.period);
    return sum.AboveOne();
}

RtaResult AnalyseResponseTime(const std::vector<RtaTask>& tasks, int i, std::vector<double>* jobCompletions)
{
    if (jobCompletions)
        jobCompletions->clear();
    RtaResult r;
    const RtaTask& self = tasks[i];
    if (!Finite(self))
        return r;
    if (!TakesPart(self)) {
        r.outcome = RtaOutcome::Unbounded;
        r.unknownCause = RtaUnknownCause::None;
        r.utilisation = INFINITY;
        return r;
    }
    std::vector<Interferer> higher;
    const double c = EffectiveComputation(self.computation);
    double u = c / self.period;
    PairSum exact;
    exact.AddQuotient(c, self.period);
    for (int j = 0; j < i; ++j) {
        if (!TakesPart(tasks[j]))
            continue;
        if (!Finite(tasks[j]))
            return r;
        higher.push_back({tasks[j].period, EffectiveComputation(tasks[j].computation)});
        u += higher.back().computation / tasks[j].period;
        exact.AddQuotient(higher.back().computation, tasks[j].period);
    }
    long long total = RTA_TASK_WORK;
    Work work{RTA_TASK_WORK, &total, nullptr};
    return Analyse(self.period, c, higher, exact.AboveOne(), u, work, jobCompletions);
}

std::vector<RtaResult> AnalyseResponseTimes(const std::vector<RtaTask>& tasks, const CancelToken* cancel,
                                            std::atomic<int>* tasksDone, long long totalWork)
{
    // The higher tasks and their utilisation grow task by task, so a set of
    // n tasks costs no n² copies before the busy periods are walked.
    std::vector<RtaResult> results;
    std::vector<Interferer> higher;
    double u = 0;
    PairSum exact;
    bool higherUnknown = false; // a higher task that is not finite leaves every lower one unknown
    long long total = totalWork;
    for (const RtaTask& self : tasks) {
        RtaResult r;
        if (!Finite(self) || higherUnknown) {
            // Unknown for its parameters
        } else if (!TakesPart(self)) {
            r.outcome = RtaOutcome::Unbounded;
            r.unknownCause = RtaUnknownCause::None;
            r.utilisation = INFINITY;
        } else if (cancel && cancel->StopRequested()) {
            r.unknownCause = RtaUnknownCause::Cancelled;
        } else if (total <= 0) {
            r.unknownCause = RtaUnknownCause::Budget;
        } else {
            const double c = EffectiveComputation(self.computation);
            PairSum withSelf = exact;
            withSelf.AddQuotient(c, self.period);
            Work work{RTA_TASK_WORK, &total, cancel};
            r = Analyse(self.period, c, higher, withSelf.AboveOne(), c / self.period + u, work, nullptr);
        }
        if (TakesPart(self)) {
            if (!Finite(self)) {
                higherUnknown = true;
            } else {
                const double c = EffectiveComputation(self.computation);
                higher.push_back({self.period, c});
                u += c / self.period;
                exact.AddQuotient(c, self.period);
            }
        }
        results.push_back(r);
        if (tasksDone)
            tasksDone->fetch_add(1, std::memory_order_relaxed);
    }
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
