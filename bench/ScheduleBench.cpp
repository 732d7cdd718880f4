// The schedule of each workload: time, events produced, events per second,
// the peak memory per event, and how many times faster than the literal
// passes, which are timed in the same run (in a child process that is given
// at most a minute; where they do not finish, the ratio is not shown).
#include "Measure.h"
#include "Workloads.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <string>

namespace {

double LiteralLimitSeconds()
{
    const char* text = std::getenv("CHRONALIS_BENCH_LITERAL_LIMIT");
    return text ? std::atof(text) : 60.0;
}

struct Reference {
    ChildMeasurement literal;
    ChildMeasurement program; // for its peak memory
    long events = 0;
};

const Reference& ReferenceFor(const Workload& w)
{
    static std::map<std::string, Reference> known;
    auto found = known.find(w.name);
    if (found != known.end())
        return found->second;
    Reference r;
    const double limit = LiteralLimitSeconds();
    if (limit > 0)
        r.literal = MeasureInChild([&] { return LiteralSchedule(w).Run(); }, 0.2, limit);
    r.program = MeasureInChild([&] { return ProgramSchedule(w).Run(); }, 0.0, 600.0);
    ProgramSchedule once(w);
    once.Run();
    r.events = once.EventCount();
    return known.emplace(w.name, r).first->second;
}

// Times the driver alone: adding the tasks and the priority sort, and
// releasing the chart, are outside the measured time.
void ScheduleWorkload(benchmark::State& state, const Workload& w)
{
    const Reference& reference = ReferenceFor(w);
    double total = 0.0;
    for (auto _ : state) {
        ProgramSchedule schedule(w);
        const double seconds = schedule.Run();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perRun = total / static_cast<double>(state.iterations());
    const double events = static_cast<double>(reference.events);
    state.counters["events"] = events;
    state.counters["events/s"] = benchmark::Counter(events, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_B/event"] = reference.program.peakBytes / events;
    if (reference.literal.finished) {
        state.counters["literal_ms"] = reference.literal.seconds * 1e3;
        state.counters["x_literal"] = reference.literal.seconds / perRun;
    } else {
        state.SetLabel("literal did not finish within " + std::to_string(static_cast<int>(LiteralLimitSeconds()))
                       + " s");
    }
}

} // namespace

void RegisterScheduleBenchmarks()
{
    // (a), (b), the scaling series of (c), then (c), (d) and (e).
    static const std::vector<Workload> workloads = [] {
        std::vector<Workload> all = AllWorkloads();
        const std::vector<Workload> series = ScalingWorkloads();
        all.insert(all.begin() + 2, series.begin(), series.end());
        return all;
    }();
    for (const Workload& w : workloads)
        benchmark::RegisterBenchmark(("Schedule " + w.name).c_str(), ScheduleWorkload, w)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}
