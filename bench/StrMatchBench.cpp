// CStr::Match on the patterns that the hostile-input round found slow: many
// stars against a long text that they almost match. The mean run must stay
// within its bound (the matcher is O(pattern x text); the recursive one took
// 17.5 s on the first input); a mean over it marks the benchmark as failed,
// so a slow matcher shows in the report.
#include "util/Str.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

struct MatchInput {
    std::string pattern;
    std::string text;
    bool matches;
    double boundSeconds; // far above what O(pattern x text) needs
};

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

void MatchBench(benchmark::State& state, const MatchInput& input)
{
    CStr s;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool matched = s.Match(input.pattern.c_str(), input.text.c_str());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(matched);
        if (matched != input.matches) {
            state.SkipWithError("wrong answer");
            return;
        }
        total += took.count();
    }
    // The mean, so that a run delayed by another process on the machine does
    // not fail the bound.
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["mean_us"] = mean * 1e6;
    if (mean > input.boundSeconds)
        state.SkipWithError(("a run took " + std::to_string(mean) + " s on average, over the bound of "
                             + std::to_string(input.boundSeconds) + " s")
                                .c_str());
}

} // namespace

void RegisterStrMatchBenchmarks()
{
    static const MatchInput kStarsAgainstLongText{"*" + Repeat("a*", 300) + "b", std::string(600, 'a'), false, 0.01};
    static const MatchInput kStarsAgainstLongerText{"*" + Repeat("a*", 3000) + "b", std::string(6000, 'a'), false,
                                                    0.1};
    static const MatchInput kHundredThousandStars{std::string(100000, '*') + "b", std::string(100000, 'a'), false,
                                                  0.05};
    benchmark::RegisterBenchmark("Match stars 300 x text 600", MatchBench, kStarsAgainstLongText)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Match stars 3000 x text 6000", MatchBench, kStarsAgainstLongerText)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Match 100000 stars", MatchBench, kHundredThousandStars)
        ->Unit(benchmark::kMicrosecond);
}
