// The window's view of a scheduled chart at a zoom, and one paint of it, as
// the paint benchmarks measure them.
#pragma once

#include "chart/ChartPainter.h"
#include "chart/ScheduleChart.h"
#include "platform/RecordingDC.h"

#include <QSize>

#include <memory>

struct Workload;

constexpr int kLargestZoom = 1022611; // per mille
constexpr int kWindowWidth = 1280;    // pixels
constexpr int kWindowHeight = 1024;
constexpr int kDpi = 96;
constexpr int kUnitsPerInch = 254; // MM_LOMETRIC

// The workload's tasks on the default processor of a new chart, sorted by
// period and scheduled, that processor selected for painting.
std::unique_ptr<CScheduleChart> ScheduleWorkloadChart(const Workload& w);

// Events of all channels of the default processor.
long ChartEventCount(const CScheduleChart& chart);

// Logical units per screen pixel.
int PixelSize();

// The visible part of the page at a zoom, as the window passes it: the page's
// top edge at logical y 0 and its body below; at 100 % the whole page, else a
// window-sized area centred on the bars of the busiest row (the task of
// period 1) in the middle of the horizon.
ChartViewport ViewAt(CScheduleChart& chart, int zoom);
// The same view of a chart already laid out (painted once at any zoom),
// without laying it out again.
ChartViewport ViewAtLaidOut(const CScheduleChart& chart, int zoom);

// The zoom at which the page's width fills the window's (the window's "fit"),
// and the view of the page's top-left corner there.
int FitZoom(const CScheduleChart& chart);
ChartViewport FitView(const CScheduleChart& chart);

// Pixels of the image a paint at the zoom fills: the whole page at 100 %,
// else the window.
QSize ImageSizeAt(const CScheduleChart& chart, int zoom);

// One paint of the view, its top-left corner at the device's.
void Paint(CScheduleChart& chart, CDC& dc, const ChartViewport& view);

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
