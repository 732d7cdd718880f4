// The schedule of each workload: time, events produced, events per second,
// the peak memory per event, and how many times faster than the literal
// passes, which are timed in the same run (in a child process that is given
// at most a minute; where they do not finish, the ratio is not shown).
#include "Measure.h"
#include "Workloads.h"

#include <benchmark/benchmark.h>
#include <chrono>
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
    r.events = ScheduleWithProgram(w);
    const double limit = LiteralLimitSeconds();
    if (limit > 0)
        r.literal = MeasureInChild([&] { ScheduleWithLiteral(w); }, 0.2, limit);
    r.program = MeasureInChild([&] { ScheduleWithProgram(w); }, 0.0, 600.0);
    return known.emplace(w.name, r).first->second;
}

void ScheduleWorkload(benchmark::State& state, const Workload& w)
{
    const Reference& reference = ReferenceFor(w);
    long events = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        events = ScheduleWithProgram(w);
    const double perRun =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    state.counters["events"] = static_cast<double>(events);
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_B/event"] = reference.program.peakBytes / static_cast<double>(events);
    if (reference.literal.finished) {
        state.counters["literal_ms"] = reference.literal.seconds * 1e3;
        state.counters["x_literal"] = reference.literal.seconds / perRun;
    } else {
        state.SetLabel("literal did not finish within " + std::to_string(static_cast<int>(LiteralLimitSeconds())) + " s");
    }
}

} // namespace

void RegisterScheduleBenchmarks()
{
    static const std::vector<Workload> workloads = AllWorkloads();
    for (const Workload& w : workloads)
        benchmark::RegisterBenchmark(("Schedule " + w.name).c_str(), ScheduleWorkload, w)
            ->Unit(benchmark::kMillisecond);
}
