// The response-time analysis of a whole set: one task of period 1 that takes
// all but 1e-7 of each unit of time above n light tasks of periods about
// 10^6, each with a busy period of about 10·i units. The plain fixed-point
// search creeps one period of the top task a step; the figure to watch is
// the CPU time of n = 9,999, which must stay within the analysis budget
// without any task left unknown.
#include "model/ResponseTimeAnalysis.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_AnalysisOfADominatedSet(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<RtaTask> tasks = {{1, 0.9999999}};
    for (int i = 1; i <= n; ++i)
        tasks.push_back({1'000'000.0 + i, 1e-6});
    int unknown = 0;
    for (auto _ : state) {
        const std::vector<RtaResult> results = AnalyseResponseTimes(tasks);
        unknown = 0;
        for (const RtaResult& r : results)
            unknown += r.outcome == RtaOutcome::Unknown ? 1 : 0;
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["unknown"] = unknown;
}

BENCHMARK(BM_AnalysisOfADominatedSet)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
