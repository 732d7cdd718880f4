// Large task sets side by side in one run, for (c), (e), (f) and (g): the
// program's passes (time, events, events per second, peak bytes per event),
// the baseline simulator on the same task set, the --events listing through
// the tool's line writer and through fprintf("%s %.17g\n"), the export's
// paint of the page into an image (as --png makes it, and with every drawing
// made), and one paint on a QImage of the window's size at the fit zoom and
// at 100x. Each runs once, a paint three times: (g) alone holds some 70
// million events, and the machine is shared.
#include "BaselineSimulator.h"
#include "Measure.h"
#include "PaintView.h"
#include "Workloads.h"

#include "chart/ScheduleChart.h"
#include "export/ChartExport.h"
#include "model/Schedule.h"
#include "platform/MulDiv.h"
#include "platform/QtPainterDC.h"
#include "util/LineWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kHundredfold = 100000; // per mille

// The scheduled chart of a workload. Only the last one asked for is kept, so
// that the large sets are not held in memory together.
CScheduleChart& ScheduledChart(const Workload& w)
{
    static std::string name;
    static std::unique_ptr<CScheduleChart> chart;
    if (!chart || name != w.name) {
        chart.reset();
        chart = ScheduleWorkloadChart(w);
        name = w.name;
    }
    return *chart;
}

double EventCount(const CScheduleChart& chart)
{
    return static_cast<double>(ChartEventCount(chart));
}

// Gives the benchmark the time a child measured, or skips it with an error
// when the child did not finish; false then.
bool ReportChildRun(benchmark::State& state, const ChildMeasurement& run, const std::string& what)
{
    if (!run.finished) {
        state.SkipWithError((what + " did not finish within 900 s").c_str());
        for (auto _ : state) {
        }
        return false;
    }
    for (auto _ : state)
        state.SetIterationTime(run.seconds);
    // Wall time counts the page faults of fresh memory, whose cost differs a
    // lot between machines; the split shows how much of the run they were.
    state.counters["user_ms"] = run.userSeconds * 1e3;
    state.counters["sys_ms"] = run.systemSeconds * 1e3;
    return true;
}

// Seconds of the program's passes per workload, for the baseline's ratio.
std::map<std::string, double>& PassSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

// Processor seconds (the program's own and the system's) of the passes per
// workload, for the baseline's ratio in processor time.
std::map<std::string, double>& PassProcessorSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

// Seconds of the baseline simulator per workload, for the export's ratio.
std::map<std::string, double>& BaselineSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

// Seconds of the fprintf listing per workload, for the line writer's ratio.
std::map<std::string, double>& PrintfSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

// The passes run in a child process, so that their peak memory is measured
// from a clean start; the events are counted on the chart the later
// benchmarks share.
void Passes(benchmark::State& state, const Workload& w)
{
    const ChildMeasurement run = MeasureInChild([&] { return ProgramSchedule(w).Run(); }, 0.0, 900.0);
    if (!ReportChildRun(state, run, "the passes"))
        return;
    const double events = EventCount(ScheduledChart(w));
    PassSeconds()[w.name] = run.seconds;
    PassProcessorSeconds()[w.name] = run.userSeconds + run.systemSeconds;
    state.counters["events"] = events;
    state.counters["events/s"] = events / run.seconds;
    state.counters["peak_B/event"] = run.peakBytes / events;
}

// The baseline on the task parameters and priority order the period sort
// left, over the horizon the driver chose. It runs in a child process forked
// for it, as the passes do, so that both start from the same cold memory.
void Baseline(benchmark::State& state, const Workload& w)
{
    const CScheduleChart& chart = ScheduledChart(w);
    std::vector<BaselineTask> tasks;
    double horizon = 0.0;
    for (int i = 0; i < chart.GetTaskCount(DEFAULT_PROCESSOR); ++i) {
        const CTaskChannel& c = *chart.m_TaskScreens.GetAt(DEFAULT_PROCESSOR, i);
        tasks.push_back({c.m_period, c.m_deadline, c.m_computation});
        horizon = c.m_horizon;
    }
    std::vector<std::vector<TaskEvent>> lists;
    const ChildMeasurement run = MeasureInChild(
        [&] {
            const auto start = std::chrono::steady_clock::now();
            lists = SimulateBaseline(tasks, horizon);
            return SecondsSince(start);
        },
        0.0, 900.0,
        [&] {
            double events = 0;
            for (const std::vector<TaskEvent>& list : lists)
                events += static_cast<double>(list.size());
            return events;
        });
    if (!ReportChildRun(state, run, "the baseline"))
        return;
    const double seconds = run.seconds;
    const double events = run.tally;
    BaselineSeconds()[w.name] = seconds;
    state.counters["events"] = events;
    state.counters["program_events"] = EventCount(chart);
    state.counters["events/s"] = events / seconds;
    state.counters["peak_B/event"] = run.peakBytes / events;
    const auto passes = PassSeconds().find(w.name);
    if (passes != PassSeconds().end())
        state.counters["passes_x_baseline"] = passes->second / seconds;
    const auto processor = PassProcessorSeconds().find(w.name);
    const double baselineProcessor = run.userSeconds + run.systemSeconds;
    if (processor != PassProcessorSeconds().end() && baselineProcessor > 0)
        state.counters["cpu_passes_x_baseline"] = processor->second / baselineProcessor;
}

// The event lines of --events, to /dev/null: only the formatting and the
// stream calls are measured.
void LargeListWithPrintf(benchmark::State& state, const Workload& w)
{
    const CScheduleChart& chart = ScheduledChart(w);
    FILE* sink = std::fopen("/dev/null", "w");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < chart.GetTaskCount(DEFAULT_PROCESSOR); ++i) {
            const CTaskChannel* c = chart.m_TaskScreens.GetAt(DEFAULT_PROCESSOR, i);
            for (int k = 0; k < c->GetEventCount(); ++k)
                std::fprintf(sink, "%s %.17g\n", EventKindName(c->GetEvent(k).kind), c->GetEvent(k).time);
        }
        std::fflush(sink);
        seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
    }
    std::fclose(sink);
    PrintfSeconds()[w.name] = seconds;
    state.counters["events"] = EventCount(chart);
}

void LargeListWithLineWriter(benchmark::State& state, const Workload& w)
{
    const CScheduleChart& chart = ScheduledChart(w);
    FILE* sink = std::fopen("/dev/null", "w");
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CLineWriter out(sink);
        for (int i = 0; i < chart.GetTaskCount(DEFAULT_PROCESSOR); ++i) {
            const CTaskChannel* c = chart.m_TaskScreens.GetAt(DEFAULT_PROCESSOR, i);
            for (int k = 0; k < c->GetEventCount(); ++k) {
                out.Text(EventKindName(c->GetEvent(k).kind));
                out.Char(' ');
                out.Number(c->GetEvent(k).time);
                out.Char('\n');
            }
        }
        out.Flush();
        seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
    }
    std::fclose(sink);
    state.counters["events"] = EventCount(chart);
    const auto printed = PrintfSeconds().find(w.name);
    if (printed != PrintfSeconds().end())
        state.counters["x_printf"] = seconds / printed->second;
}

// chronalis-export --png on the workload's task file, as a user runs it:
// reading, ordering, scheduling, the paint at actual size and the PNG file,
// against the baseline simulator's schedule alone (x_baseline).
void ExportPng(benchmark::State& state, const Workload& w)
{
    QTemporaryDir dir;
    const QString tasks = dir.filePath("tasks.txt");
    QFile file(tasks);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the task file");
        return;
    }
    file.write(TaskFileText(w).c_str());
    file.close();
    double seconds = 0;
    for (auto _ : state) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto start = std::chrono::steady_clock::now();
        tool.start(CHRONALIS_EXPORT_TOOL, {tasks, "--png", dir.filePath("chart.png")});
        const bool done = tool.waitForFinished(600000);
        seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        if (!done || tool.exitCode() != 0) {
            state.SkipWithError("chronalis-export --png failed");
            return;
        }
    }
    state.counters["png_bytes"] = static_cast<double>(QFileInfo(dir.filePath("chart.png")).size());
    const auto baseline = BaselineSeconds().find(w.name);
    if (baseline != BaselineSeconds().end())
        state.counters["x_baseline"] = seconds / baseline->second;
}

// CPU time of this thread: on a loaded machine the fairer figure for a paint.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU seconds of the repaints timed so far in the running benchmark.
double g_repaintCpu = 0.0;

// One paint on a QImage of the window's size.
double PaintOnce(CScheduleChart& chart, const ChartViewport& view, QImage& image)
{
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    image.fill(Qt::white);
    QPainter painter(&image);
    {
        CQtPainterDC dc(&painter, false);
        Paint(chart, dc, view);
    }
    painter.end();
    g_repaintCpu += ThreadCpuSeconds() - cpuStart;
    return SecondsSince(start);
}

// A repaint on a QImage of the window's size, as after an expose or a pan
// at an unchanged zoom; the first paint at the zoom, which may make the
// glyph summary, runs before and is reported apart (first_paint_ms).
// The view at the zoom moved down so that the window's top edge cuts the
// bars of the first row, the busiest: the walk along that edge is longest.
ChartViewport ViewCuttingFirstRow(CScheduleChart& chart, int zoom)
{
    ChartViewport view = ViewAt(chart, zoom);
    const int h = view.visible.top - view.visible.bottom;
    view.visible.OffsetRect(0, -(h / 2));
    return view;
}

// The fit view of a window of the usual width, lower than the page at that
// zoom (16:9), scrolled so that its top edge cuts the first rows.
void PaintImageLowWindow(benchmark::State& state, const Workload& w)
{
    CScheduleChart& chart = ScheduledChart(w);
    ChartViewport view = FitView(chart);
    const int height = kWindowWidth * 9 / 16;
    view.visible.bottom = view.visible.top - MulDiv(height, kUnitsPerInch, kDpi);
    // The first row's bars lie some 17 % of the page below its top.
    view.visible.OffsetRect(0, -MulDiv(chart.m_sizePage.cy, view.zoom, 1000) * 17 / 100);
    QImage image(kWindowWidth, height, QImage::Format_RGB32);
    chart.InvalidateGlyphs();
    const double first = PaintOnce(chart, view, image);
    const double opsKept = static_cast<double>(chart.LastGlyphPaint().opsKept);
    g_repaintCpu = 0.0;
    for (auto _ : state)
        state.SetIterationTime(PaintOnce(chart, view, image));
    state.counters["cpu_ms"] = g_repaintCpu * 1000.0 / static_cast<double>(state.iterations());
    state.counters["first_paint_ms"] = first * 1000.0;
    state.counters["ops_kept"] = opsKept;
    state.counters["events_walked"] = static_cast<double>(chart.LastGlyphPaint().eventsWalked);
    state.counters["ops_replayed"] = static_cast<double>(chart.LastGlyphPaint().opsReplayed);
}

// zoom 0: the fit zoom; a negative zoom: its magnitude, the window's top
// edge through the first row.
void LargePaintImage(benchmark::State& state, const Workload& w, int zoom)
{
    CScheduleChart& chart = ScheduledChart(w);
    const ChartViewport view = zoom == 0 ? FitView(chart)
        : zoom < 0                       ? ViewCuttingFirstRow(chart, -zoom)
                                         : ViewAt(chart, zoom);
    QImage image(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
    chart.InvalidateGlyphs(); // as after a new schedule: nothing kept
    const double first = PaintOnce(chart, view, image);
    const double opsKept = static_cast<double>(chart.LastGlyphPaint().opsKept);
    const bool built = chart.LastGlyphPaint().builtLayer;
    g_repaintCpu = 0.0;
    for (auto _ : state)
        state.SetIterationTime(PaintOnce(chart, view, image));
    state.counters["cpu_ms"] = g_repaintCpu * 1000.0 / static_cast<double>(state.iterations());
    state.counters["events"] = EventCount(chart);
    state.counters["zoom_permille"] = view.zoom;
    state.counters["first_paint_ms"] = first * 1000.0;
    state.counters["ops_kept"] = opsKept;
    state.counters["summary_built"] = built;
    state.counters["events_walked"] = static_cast<double>(chart.LastGlyphPaint().eventsWalked);
    state.counters["ops_replayed"] = static_cast<double>(chart.LastGlyphPaint().opsReplayed);
}

// The first paint at the fit zoom with the glyph summary turned off: the
// walk over every event, as each paint made it before.
void PaintImageFullWalk(benchmark::State& state, const Workload& w)
{
    CScheduleChart& chart = ScheduledChart(w);
    const ChartViewport view = FitView(chart);
    QImage image(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
    chart.m_bFastGlyphs = false;
    for (auto _ : state)
        state.SetIterationTime(PaintOnce(chart, view, image));
    chart.m_bFastGlyphs = true;
    state.counters["events"] = EventCount(chart);
}

// Zoom steps as the window takes them (the buttons, the keys and the wheel
// alike: a quarter more or less), nine in from the fit zoom and nine back,
// each timed from the change of zoom to the new picture: the first paint at
// that zoom, which makes whatever the zoom needs. The schedule's own glyph
// index is made before, by a paint at the fit zoom.
void ZoomSteps(benchmark::State& state, const Workload& w)
{
    CScheduleChart& chart = ScheduledChart(w);
    QImage image(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
    chart.InvalidateGlyphs();
    const ChartViewport fit = FitView(chart);
    ViewAt(chart, fit.zoom); // lays the page out, as the views below need
    PaintOnce(chart, fit, image);
    std::vector<int> zooms;
    for (int zoom = fit.zoom, k = 0; k < 9; ++k)
        zooms.push_back(zoom = static_cast<int>(zoom * 1.25));
    for (int k = 7; k >= 0; --k)
        zooms.push_back(zooms[k]);
    std::vector<double> steps;
    long opsKept = 0, eventsWalked = 0;
    for (auto _ : state) {
        steps.clear();
        for (int zoom : zooms) {
            steps.push_back(PaintOnce(chart, ViewAtLaidOut(chart, zoom), image));
            opsKept = std::max(opsKept, chart.LastGlyphPaint().opsKept);
            eventsWalked = std::max(eventsWalked, chart.LastGlyphPaint().eventsWalked);
        }
        const double fitStep = PaintOnce(chart, fit, image);
        steps.push_back(fitStep);
        double total = 0.0;
        for (double s : steps)
            total += s;
        state.SetIterationTime(total / static_cast<double>(steps.size()));
    }
    std::vector<double> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    state.counters["events"] = EventCount(chart);
    state.counters["steps"] = static_cast<double>(steps.size());
    state.counters["median_ms"] = sorted[sorted.size() / 2] * 1e3;
    state.counters["max_ms"] = sorted.back() * 1e3;
    state.counters["fit_ms"] = steps.back() * 1e3;
    state.counters["largest_zoom_permille"] = zooms[8];
    state.counters["most_ops_kept"] = static_cast<double>(opsKept);
    state.counters["most_events_walked"] = static_cast<double>(eventsWalked);
}

// The export's paint of the whole page at actual size into an image at 96
// dpi, as chronalis-export --png makes it before writing the file. With
// everyDrawing, each event's drawings are made one by one, as the export
// made them before it gathered each row's drawings.
void ExportImage(benchmark::State& state, const Workload& w, bool everyDrawing)
{
    CScheduleChart& chart = ScheduledChart(w);
    chart.m_bFastGlyphs = !everyDrawing;
    g_repaintCpu = 0.0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const QImage image = RenderChartImage(chart);
        state.SetIterationTime(SecondsSince(start));
        g_repaintCpu += ThreadCpuSeconds() - cpuStart;
        benchmark::DoNotOptimize(image.constBits());
    }
    chart.m_bFastGlyphs = true;
    state.counters["cpu_ms"] = g_repaintCpu * 1000.0 / static_cast<double>(state.iterations());
    state.counters["events"] = EventCount(chart);
    if (!everyDrawing)
        state.counters["ops_drawn"] = static_cast<double>(chart.LastGlyphPaint().opsGathered);
}

} // namespace

void RegisterLargeSetBenchmarks()
{
    static const std::vector<Workload> workloads = [] {
        const std::vector<Workload> all = AllWorkloads();
        std::vector<Workload> chosen = {all[2], all[4]}; // (c), (e)
        for (const Workload& w : LargeWorkloads())
            chosen.push_back(w);
        // (e'), (f') and (g'): the decimal sets of the same sizes.
        const std::vector<Workload> decimal = DecimalWorkloads();
        chosen.insert(chosen.end(), decimal.begin() + 1, decimal.begin() + 4);
        return chosen;
    }();
    for (const Workload& w : workloads) {
        const std::string tag = " " + w.name.substr(0, w.name.find(')') + 1);
        benchmark::RegisterBenchmark(("Large passes" + tag).c_str(), Passes, w)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Large baseline" + tag).c_str(), Baseline, w)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Large export --png" + tag).c_str(), ExportPng, w)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Large listing fprintf" + tag).c_str(), LargeListWithPrintf, w)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Large listing line writer" + tag).c_str(), LargeListWithLineWriter, w)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Large export image" + tag).c_str(), ExportImage, w, false)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Large export image, every drawing" + tag).c_str(), ExportImage, w, true)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Large paint QImage fit" + tag).c_str(), LargePaintImage, w, 0)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Large paint QImage 100x" + tag).c_str(), LargePaintImage, w, kHundredfold)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Large paint QImage fit, 16:9 window cutting the first rows" + tag).c_str(),
                                     PaintImageLowWindow, w)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Large paint QImage fit, every event" + tag).c_str(), PaintImageFullWalk, w)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    // A set of more than a hundred million events: its schedule, and the
    // repaints at the fit zoom, in a full window and in one that cuts rows.
    static const Workload h = HundredMillionWorkload();
    benchmark::RegisterBenchmark("Large passes (h)", Passes, h)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Large baseline (h)", Baseline, h)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Large paint QImage fit (h)", LargePaintImage, h, 0)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Large paint QImage fit, 16:9 window cutting the first rows (h)",
                                 PaintImageLowWindow, h)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    // Zoom steps on the largest sets, decimal and whole-number.
    static const Workload gDecimal = DecimalWorkloads()[3];
    for (const Workload* set : {&gDecimal, &h})
        benchmark::RegisterBenchmark(("Large zoom step " + set->name.substr(0, set->name.find(')') + 1)).c_str(),
                                     ZoomSteps, *set)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    // (e) at the zooms between: the glyph layer grows with the zoom until
    // it passes its budget, from where on the shortened walks alone serve.
    const Workload& e = workloads[1];
    for (int zoom : {2000, 4000, 6000, 8000, 12000, 20000, 50000, kLargestZoom})
        benchmark::RegisterBenchmark(("Large paint QImage (e), zoom " + std::to_string(zoom / 10) + " %").c_str(),
                                     LargePaintImage, e, zoom)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    for (int zoom : {1500, 2000, 3000, 4000, 6000, 8000, 12000})
        benchmark::RegisterBenchmark(
            ("Large paint QImage (e), zoom " + std::to_string(zoom / 10) + " %, top edge through row 0").c_str(),
            LargePaintImage, e, -zoom)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
}
