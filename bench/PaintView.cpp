/*
 * Schedules a workload onto a chart, works out which part of its page a window shows at a given
 * zoom, and paints that part. Zoom is in per mille and lengths are logical units, 254 to the inch,
 * with y growing upwards. Views away from 100 % depend on positions found by laying the page out,
 * so ViewAt does a counting paint before it calls ViewAtLaidOut.
 */
#include "PaintView.h"

#include "Workloads.h"

#include "chart/ChartScheduleTarget.h"
#include "platform/MulDiv.h"

std::unique_ptr<CScheduleChart> ScheduleWorkloadChart(const Workload& w)
{
    auto chart = std::make_unique<CScheduleChart>();
    ChartScheduleTarget target(*chart);
    ScheduleTaskList(target, WorkloadTasks(w));
    chart->m_nCurPlot = DEFAULT_PROCESSOR;
    return chart;
}

long ChartEventCount(const CScheduleChart& chart)
{
    long events = 0;
    for (int i = 0; i < chart.GetTaskCount(DEFAULT_PROCESSOR); ++i)
        events += chart.m_TaskScreens.GetAt(DEFAULT_PROCESSOR, i)->GetEventCount();
    return events;
}

// 254 units over 96 pixels is about 2.65, which the integer result turns into a whole number of
// units.
int PixelSize()
{
    return MulDiv(1, kUnitsPerInch, kDpi);
}

ChartViewport ViewAt(CScheduleChart& chart, int zoom)
{
    // At 1000 the view needs only m_sizePage, so no layout pass is made.
    if (zoom != 1000) {
        // Lay the page out once to learn where the row and the time fall;
        // the calls are only counted, so that a large chart's walk takes no
        // memory.
        CountingDC layout;
        RenderChartPage(chart, layout, 1000, PixelSize());
    }
    return ViewAtLaidOut(chart, zoom);
}

ChartViewport ViewAtLaidOut(const CScheduleChart& chart, int zoom)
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
    const double middle = chart.m_DataScale[DEFAULT_PROCESSOR].xmax / 2;
    const int x = MulDiv(static_cast<int>(chart.TimeToX(DEFAULT_PROCESSOR, middle)), zoom, 1000);
    // The first row lies between ChannelY(p, 1) (its baseline) and
    // ChannelY(p, 0); its bars rise a quarter of that from the baseline.
    const int firstBaseline = chart.ChannelY(DEFAULT_PROCESSOR, 1);
    const int firstTop = chart.ChannelY(DEFAULT_PROCESSOR, 0);
    const int barMiddle = firstBaseline + (firstTop - firstBaseline) / 4;
    // Chart heights count up from the page's bottom, while the view has the top edge at 0: a
    // scaled height of 3000 on a page 4000 high becomes -1000.
    const int y = MulDiv(barMiddle, zoom, 1000) - height;
    const int w = MulDiv(kWindowWidth, kUnitsPerInch, kDpi);
    const int h = MulDiv(kWindowHeight, kUnitsPerInch, kDpi);
    // The 1280 pixels span about 3387 units, so the area reaches 1693 to either side of x; it is
    // not clipped to the page.
    view.visible = CRect(x - w / 2, y + h / 2, x + w / 2, y - h / 2);
    return view;
}

// A page 2100 units wide gives about 1613, or 161 %.
int FitZoom(const CScheduleChart& chart)
{
    return MulDiv(1000, MulDiv(kWindowWidth, kUnitsPerInch, kDpi), chart.m_sizePage.cx);
}

ChartViewport FitView(const CScheduleChart& chart)
{
    ChartViewport view;
    view.zoom = FitZoom(chart);
    view.drawOrigin = CPoint(0, MulDiv(chart.m_sizePage.cy, view.zoom, 1000));
    view.pixelSize = PixelSize();
    view.visible =
        CRect(0, 0, MulDiv(kWindowWidth, kUnitsPerInch, kDpi), -MulDiv(kWindowHeight, kUnitsPerInch, kDpi));
    return view;
}

QSize ImageSizeAt(const CScheduleChart& chart, int zoom)
{
    if (zoom != 1000)
        return QSize(kWindowWidth, kWindowHeight);
    return QSize(MulDiv(chart.m_sizePage.cx, kDpi, kUnitsPerInch), MulDiv(chart.m_sizePage.cy, kDpi, kUnitsPerInch));
}

void Paint(CScheduleChart& chart, CDC& dc, const ChartViewport& view)
{
    // The window origin is set after the preparation, so it is the one in force when DrawChart
    // runs.
    PrepareChartDC(chart, dc, view, false, true);
    // The visible area's top-left corner at the device's top-left corner.
    dc.SetWindowOrg(view.visible.left, view.visible.top);
    DrawChart(chart, dc, true);
}
