// The passes against the baseline simulator as interleaved pairs, on the
// whole-number workloads (c), (e), (f), (g), (h) and their decimal
// counterparts (c') to (h'). Each pair runs the passes and the baseline in
// child processes one right after the other (the first of the two taking
// turns), so both see the same machine; the ratio of each pair is taken and
// the median of the ratios reported, with the lowest and highest. A busy
// machine slows both halves of a pair alike, where separate medians would
// compare different moments.
#include "BaselineSimulator.h"
#include "Measure.h"
#include "Workloads.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pairs per workload: CHRONALIS_BENCH_PAIRS, at least five.
int PairCount()
{
    const char* text = std::getenv("CHRONALIS_BENCH_PAIRS");
    return std::max(5, text ? std::atoi(text) : 5);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The passes of the workload, in a child process; the tally is their events.
ChildMeasurement MeasurePasses(const Workload& w)
{
    std::unique_ptr<ProgramSchedule> schedule;
    return MeasureInChild(
        [&] {
            schedule = std::make_unique<ProgramSchedule>(w);
            return schedule->Run();
        },
        0.0, 900.0, [&] { return static_cast<double>(schedule->EventCount()); });
}

// The baseline on the same task set, in a child process; the tally is its
// events.
ChildMeasurement MeasureBaseline(const BaselineInput& input)
{
    std::vector<std::vector<TaskEvent>> lists;
    return MeasureInChild(
        [&] {
            const auto start = std::chrono::steady_clock::now();
            lists = SimulateBaseline(input.tasks, input.horizon);
            return SecondsSince(start);
        },
        0.0, 900.0,
        [&] {
            double events = 0;
            for (const std::vector<TaskEvent>& list : lists)
                events += static_cast<double>(list.size());
            return events;
        });
}

void PassesOverBaseline(benchmark::State& state, const Workload& w)
{
    const BaselineInput input = BaselineInputFor(w);
    std::vector<double> ratios, cpuRatios, passSeconds, baselineSeconds, passPeaks, baselinePeaks;
    double events = 0.0;
    bool sameCount = true;
    for (auto _ : state) {
        for (int i = 0; i < PairCount(); ++i) {
            ChildMeasurement passes, baseline;
            if (i % 2 == 0) {
                passes = MeasurePasses(w);
                baseline = MeasureBaseline(input);
            } else {
                baseline = MeasureBaseline(input);
                passes = MeasurePasses(w);
            }
            if (!passes.finished || !baseline.finished) {
                state.SkipWithError("a run did not finish within 900 s");
                return;
            }
            ratios.push_back(passes.seconds / baseline.seconds);
            cpuRatios.push_back((passes.userSeconds + passes.systemSeconds)
                                / (baseline.userSeconds + baseline.systemSeconds));
            passSeconds.push_back(passes.seconds);
            baselineSeconds.push_back(baseline.seconds);
            passPeaks.push_back(passes.peakBytes / passes.tally);
            baselinePeaks.push_back(baseline.peakBytes / baseline.tally);
            sameCount = sameCount && passes.tally == baseline.tally;
            events = passes.tally;
        }
        state.SetIterationTime(Median(passSeconds));
    }
    state.counters["events"] = events;
    state.counters["same_count"] = sameCount;
    state.counters["passes_ms"] = Median(passSeconds) * 1e3;
    state.counters["baseline_ms"] = Median(baselineSeconds) * 1e3;
    state.counters["x_median"] = Median(ratios);
    state.counters["x_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["x_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["cpu_x_median"] = Median(cpuRatios);
    state.counters["peak_B/event"] = Median(passPeaks);
    state.counters["baseline_B/event"] = Median(baselinePeaks);
}

} // namespace

void RegisterRatioBenchmarks()
{
    static const std::vector<Workload> workloads = [] {
        const std::vector<Workload> all = AllWorkloads();
        const std::vector<Workload> large = LargeWorkloads();
        const std::vector<Workload> decimal = DecimalWorkloads();
        const std::vector<Workload> whole = {all[2], all[4], large[0], large[1], HundredMillionWorkload()};
        std::vector<Workload> both;
        for (size_t i = 0; i < whole.size(); ++i) {
            both.push_back(whole[i]);
            both.push_back(decimal[i]);
        }
        return both;
    }();
    for (const Workload& w : workloads)
        benchmark::RegisterBenchmark(("Ratio passes / baseline " + w.name.substr(0, w.name.find(')') + 1)).c_str(),
                                     PassesOverBaseline, w)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}
