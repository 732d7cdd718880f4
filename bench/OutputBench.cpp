// The --events listing of workload (e): the tool's buffered writer against
// the same lines written with fprintf("%s %.17g\n"), both to /dev/null, so
// that only the formatting and the stream calls are measured.
#include "PaintView.h"
#include "Workloads.h"
#include "chart/ScheduleChart.h"
#include "model/Schedule.h"
#include "util/LineWriter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

struct ListedEvent {
    const char* kind;
    double time;
};

// The events of workload (e) in listing order, computed once.
const std::vector<ListedEvent>& EventsOfE()
{
    static const std::vector<ListedEvent> events = [] {
        const std::unique_ptr<CScheduleChart> scheduled = ScheduleWorkloadChart(AllWorkloads().back());
        const CScheduleChart& chart = *scheduled;
        std::vector<ListedEvent> list;
        for (int i = 0; i < chart.GetTaskCount(DEFAULT_PROCESSOR); ++i) {
            const CTaskChannel* c = chart.m_TaskScreens.GetAt(DEFAULT_PROCESSOR, i);
            for (int k = 0; k < c->GetEventCount(); ++k)
                list.push_back({EventKindName(c->GetEvent(k).kind), c->GetEvent(k).time});
        }
        return list;
    }();
    return events;
}

void ListWithPrintf(benchmark::State& state)
{
    const std::vector<ListedEvent>& events = EventsOfE();
    FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        for (const ListedEvent& e : events)
            std::fprintf(sink, "%s %.17g\n", e.kind, e.time);
        std::fflush(sink);
    }
    std::fclose(sink);
    state.counters["events"] = static_cast<double>(events.size());
}

void ListWithLineWriter(benchmark::State& state)
{
    const std::vector<ListedEvent>& events = EventsOfE();
    FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        CLineWriter out(sink);
        for (const ListedEvent& e : events) {
            out.Text(e.kind);
            out.Char(' ');
            out.Number(e.time);
            out.Char('\n');
        }
        out.Flush();
    }
    std::fclose(sink);
    state.counters["events"] = static_cast<double>(events.size());
}

} // namespace

void RegisterOutputBenchmarks()
{
    benchmark::RegisterBenchmark("Events listing (e), fprintf %.17g", ListWithPrintf)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Events listing (e), line writer", ListWithLineWriter)
        ->Unit(benchmark::kMillisecond);
}
