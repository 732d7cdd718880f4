// A full paint of workload (c) as the window makes it: at 100 % (the whole
// page is visible) and at the largest zoom (a window of 1280 x 1024 pixels
// onto the middle of the plot), on the recording device context and on a
// QImage through the Qt painter device context; and on a context that only
// counts the calls, for the walk's own cost.
#include "Workloads.h"

#include "chart/ChartPainter.h"
#include "chart/RealTimePlot.h"
#include "platform/MulDiv.h"
#include "platform/QtPainterDC.h"
#include "platform/RecordingDC.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int kLargestZoom = 1022611; // per mille
constexpr int kWindowWidth = 1280;    // pixels
constexpr int kWindowHeight = 1024;
constexpr int kDpi = 96;
constexpr int kUnitsPerInch = 254; // MM_LOMETRIC

int PixelSize()
{
    return MulDiv(1, kUnitsPerInch, kDpi);
}

CScheduleChart& ScheduledChart()
{
    static std::unique_ptr<CScheduleChart> chart;
    if (!chart) {
        const Workload w = AllWorkloads()[2]; // (c)
        chart = std::make_unique<CScheduleChart>();
        for (const WorkloadTask& t : w.tasks)
            chart->AddTask(0, "task", 0, t.period, t.deadline, t.computation, 0.0);
        chart->m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD);
        chart->Schedule(0, 0.0);
        chart->m_nCurPlot = 0;
    }
    return *chart;
}

// The visible part of the page at a zoom, as the window passes it: the page's
// top edge at logical y 0 and its body below; at 100 % the whole page, else a
// window-sized area centred on the bars of the busiest row (the task of
// period 1) in the middle of the horizon.
ChartViewport ViewAt(CScheduleChart& chart, int zoom)
{
    const int width = MulDiv(chart.m_sizePage.cx, zoom, 1000);
    const int height = MulDiv(chart.m_sizePage.cy, zoom, 1000);
    ChartViewport view;
    view.zoom = zoom;
    view.drawOrigin = CPoint(0, height);
    view.pixelSize = PixelSize();
    if (zoom == 1000) {
        view.visible = CRect(0, 0, width, -height);
        return view;
    }
    // Lay the page out once to learn where the row and the time fall.
    CRecordingDC layout;
    RenderChartPage(chart, layout, 1000, PixelSize());
    const double middle = chart.m_DataScale[0].xmax / 2;
    const int x = MulDiv(static_cast<int>(chart.TimeToX(0, middle)), zoom, 1000);
    // Row 0 lies between ChannelY(0, 1) (its baseline) and ChannelY(0, 0); its
    // bars rise a quarter of that from the baseline.
    const int barMiddle = chart.ChannelY(0, 1) + (chart.ChannelY(0, 0) - chart.ChannelY(0, 1)) / 4;
    const int y = MulDiv(barMiddle, zoom, 1000) - height;
    const int w = MulDiv(kWindowWidth, kUnitsPerInch, kDpi);
    const int h = MulDiv(kWindowHeight, kUnitsPerInch, kDpi);
    view.visible = CRect(x - w / 2, y + h / 2, x + w / 2, y - h / 2);
    return view;
}

void Paint(CScheduleChart& chart, CDC& dc, const ChartViewport& view)
{
    PrepareChartDC(chart, dc, view, false, true);
    // The visible area's top-left corner at the device's top-left corner.
    dc.SetWindowOrg(view.visible.left, view.visible.top);
    DrawChart(chart, dc, true);
}

// The recording context's text metrics and call stream, without keeping the
// calls: what the chart's own walk costs, apart from any device.
class CountingDC : public CRecordingDC {
public:
    using CRecordingDC::CRecordingDC;
    size_t calls = 0;

protected:
    void DoLine(const CPoint&, const CPoint&) override { ++calls; }
    void DoPolygon(const CPoint*, int) override { ++calls; }
    void DoFillRect(const CRect&, const GdiObject&) override { ++calls; }
    void DoRectangle(const CRect&) override { ++calls; }
    void DoEllipse(const CRect&) override { ++calls; }
    void DoArc(const CRect&, const CPoint&, const CPoint&) override { ++calls; }
    void DoTextOut(int, int, const char*, int) override { ++calls; }
};

long EventCount(const CScheduleChart& chart)
{
    long events = 0;
    for (int i = 0; i < chart.GetTaskCount(0); ++i)
        events += chart.m_TaskScreens.GetAt(0, i)->GetEventCount();
    return events;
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
    state.counters["events"] = static_cast<double>(EventCount(chart));
    state.counters["drawing_calls"] = static_cast<double>(calls);
}

void PaintImage(benchmark::State& state, int zoom)
{
    CScheduleChart& chart = ScheduledChart();
    const ChartViewport view = ViewAt(chart, zoom);
    const int width = zoom == 1000 ? MulDiv(chart.m_sizePage.cx, kDpi, kUnitsPerInch) : kWindowWidth;
    const int height = zoom == 1000 ? MulDiv(chart.m_sizePage.cy, kDpi, kUnitsPerInch) : kWindowHeight;
    QImage image(width, height, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        {
            CQtPainterDC dc(&painter, false);
            Paint(chart, dc, view);
        }
        painter.end();
    }
    state.counters["events"] = static_cast<double>(EventCount(chart));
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
