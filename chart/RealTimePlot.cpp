// CRealTimePlot: construction, layout of a plot, print mode and background.
#include "chart/RealTimePlot.h"

#include "platform/DeviceContext.h"
#include "platform/ScopedDrawingState.h"

#include <cstdlib>

CRealTimePlot::CRealTimePlot() = default;

CRealTimePlot::~CRealTimePlot() = default; // the paint's text font releases its platform font

void CRealTimePlot::SetChartRect(CRect area)
{
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    m_ChartRect.left = static_cast<int>(area.left + w * m_Position.left);
    m_ChartRect.top = static_cast<int>(area.top + h * m_Position.top);
    m_ChartRect.right = static_cast<int>(area.right - (1.0 - m_Position.right) * w);
    m_ChartRect.bottom = static_cast<int>(area.bottom - (1.0 - m_Position.bottom) * h);
}

void CRealTimePlot::SetPosition(double left, double top, double right, double bottom)
{
    m_Position = {left, top, right, bottom};
}

void CRealTimePlot::LayoutPlot(int pindex, const CRect& area)
{
    SetChartRect(area);
    const int W = m_ChartRect.right - m_ChartRect.left;
    const int H = m_ChartRect.bottom - m_ChartRect.top;

    // The bottom margin carries the x labels and the axis title, so it is the
    // widest; the legend needs half a margin more at the right.
    m_nBottomMargin = H / 6;
    m_nTopMargin = H / 10;
    m_nRightMargin = W / 8;
    m_nLeftMargin = m_nRightMargin;

    const int left = m_ChartRect.left + m_nLeftMargin;
    const int right = m_bLegend ? m_ChartRect.right - (m_nRightMargin * 3) / 2 : m_ChartRect.right - m_nRightMargin;
    const int top = m_ChartRect.top + m_nTopMargin;
    const int bottom = m_ChartRect.bottom - m_nBottomMargin;
    m_PlotArea = CRect(left, top, right, bottom);

    m_PlotLeft[pindex] = left;
    m_PlotRight[pindex] = right;
    m_PlotBottom[pindex] = bottom;
    m_PlotTop[pindex] = top;
    m_PlotWidth[pindex] = right - left;
    m_PlotHeight[pindex] = bottom - top;

    // A plot narrower or lower than nothing has no finite unit; nothing
    // guards it, as the window never lays out an empty page.
    DataScale& scale = m_DataScale[pindex];
    scale.xunit = (scale.xmax - scale.xmin) / m_PlotWidth[pindex];
    scale.yunit = (scale.ymax - scale.ymin) / m_PlotHeight[pindex];
}

void CRealTimePlot::EnterPrintMode(CDC* printer, const CRect& page)
{
    const int pixels = printer->GetDeviceCaps(HORZRES) + printer->GetDeviceCaps(VERTRES);
    const int units = std::abs(page.right - page.left) + std::abs(page.bottom - page.top);
    // A device that reports no resolution keeps the previous scale rather
    // than dividing by zero.
    if (pixels > 0)
        m_nPrintScale = units / pixels;
    m_bPrinting = true;
    LayoutPlot(m_nCurPlot, page);
}

void CRealTimePlot::EndDraw(CDC* /*dc*/)
{
    m_bPrinting = false;
    // The paint is over and its context goes away with it: nothing may draw
    // through it later (the schedule driver's axis title checks for this).
    m_paint.m_pDC = nullptr;
}

void CRealTimePlot::DrawBackground(const CRect* rect)
{
    GdiObject brush = SolidBrushObject(m_BackColor);
    ScopedDrawingState state(*m_paint.m_pDC);
    state.Select(&brush);
    DrawRect(rect ? *rect : m_ChartRect, CLR_CURRENT);
}
