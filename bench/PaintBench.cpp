// A full paint of workload (c) as the window makes it: at 100 % (the whole
// page is visible) and at the largest zoom (a window of 1280 x 1024 pixels
// onto the middle of the plot), on the recording device context and on a
// QImage through the Qt painter device context; and on a context that only
// counts the calls, for the walk's own cost.
#include "PaintView.h"
#include "Workloads.h"

#include "chart/ScheduleChart.h"
#include "platform/QtPainterDC.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

CScheduleChart& ScheduledChart()
{
    static const std::unique_ptr<CScheduleChart> chart = ScheduleWorkloadChart(AllWorkloads()[2]); // (c)
    return *chart;
}

size_t CallCount(const CRecordingDC& dc)
{
    return dc.m_calls.size();
}

size_t CallCount(const CountingDC& dc)
{
    return dc.calls;
}

// A paint on a fresh context of the window's size, recording or counting.
template <typename DC>
void PaintCalls(benchmark::State& state, int zoom)
{
    CScheduleChart& chart = ScheduledChart();
    const ChartViewport view = ViewAt(chart, zoom);
    size_t calls = 0;
    for (auto _ : state) {
        DC dc(CSize(kWindowWidth, kWindowHeight), kDpi, kDpi);
        Paint(chart, dc, view);
        calls = CallCount(dc);
        benchmark::DoNotOptimize(calls);
    }
    state.counters["events"] = static_cast<double>(ChartEventCount(chart));
    state.counters["drawing_calls"] = static_cast<double>(calls);
}

void PaintImage(benchmark::State& state, int zoom)
{
    CScheduleChart& chart = ScheduledChart();
    const ChartViewport view = ViewAt(chart, zoom);
    QImage image(ImageSizeAt(chart, zoom), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        {
            CQtPainterDC dc(&painter, false);
            Paint(chart, dc, view);
        }
        painter.end();
    }
    state.counters["events"] = static_cast<double>(ChartEventCount(chart));
}

} // namespace

void RegisterPaintBenchmarks()
{
    // 100 % shows the whole page; every larger zoom a window onto it. The
    // zooms between show how the cost goes with the zoom factor.
    const int zooms[] = {1000, 10000, 100000, kLargestZoom};
    for (int zoom : {1000, kLargestZoom})
        benchmark::RegisterBenchmark(("Paint (c) recording DC, zoom " + std::to_string(zoom / 10) + " %").c_str(),
                                     PaintCalls<CRecordingDC>, zoom)
            ->Unit(benchmark::kMillisecond);
    for (int zoom : {1000, kLargestZoom})
        benchmark::RegisterBenchmark(("Paint (c) counting DC, zoom " + std::to_string(zoom / 10) + " %").c_str(),
                                     PaintCalls<CountingDC>, zoom)
            ->Unit(benchmark::kMillisecond);
    for (int zoom : zooms)
        benchmark::RegisterBenchmark(("Paint (c) QImage, zoom " + std::to_string(zoom / 10) + " %").c_str(),
                                     PaintImage, zoom)
            ->Unit(benchmark::kMillisecond);
}
