// CRealTimePlot's axis machinery: the axis pass, the default x and y labels
// and grid, the right-hand axis and the horizontal axis title.
#include "chart/RealTimePlot.h"

#include "chart/NumberFormat.h"
#include "platform/DeviceContext.h"
#include "platform/ScopedDrawingState.h"

#include <cmath>

void CRealTimePlot::DrawAxes()
{
    const int p = m_nCurPlot;
    CDC& dc = *m_paint.m_pDC;
    GdiObject axisPen = PenObject(PS_SOLID, 0, m_AxisColor);
    ScopedDrawingState state(dc);
    state.SetBkMode(TRANSPARENT);
    state.Select(&axisPen);

    // Top and bottom swapped: the slot draws the frame whichever way round.
    DrawRect(CRect(m_PlotLeft[p], m_PlotBottom[p], m_PlotRight[p], m_PlotTop[p]), CLR_CURRENT);

    if (m_paint.m_TextFont.GetSafeHandle()) {
        ScopedDrawingState labels(dc);
        labels.Select(m_paint.m_TextFont.GetSafeHandle());
        dc.SetTextColor(m_LabelColor); // stays after the labels
        DrawAxisLabels();
    }
}

void CRealTimePlot::DrawAxisLabels()
{
    SetTextAlignment(1, 0);
    DrawXLabels(m_nCurPlot);
    SetTextAlignment(2, 1);
    DrawYLabels(m_nCurPlot);
}

void CRealTimePlot::DrawXLabels(int p)
{
    const int n = m_nXTicks;
    const int step = n / 10;
    const int y0 = m_PlotTop[p];
    const DataScale& scale = m_DataScale[p];
    for (int i = 0; i <= n; ++i) {
        const int x = static_cast<int>(m_PlotLeft[p] + static_cast<double>(m_PlotWidth[p]) * i / n);
        int tickEnd;
        if (step > 0 && i % step == 0) {
            tickEnd = y0 + m_nBottomMargin / 7;
            TextOutAligned(x, y0 + m_nBottomMargin / 5, 0,
                           FormatValue(scale.xmin + (scale.xmax - scale.xmin) * i / n));
        } else {
            tickEnd = y0 + m_nBottomMargin / 14;
        }
        if (i > 0 && i < n)
            DrawTickLine(x, y0, x, tickEnd, CLR_CURRENT);
    }
}

int CRealTimePlot::YTickPosition(int p, int i, int n) const
{
    return static_cast<int>(m_PlotTop[p] + static_cast<double>(m_PlotHeight[p]) * i / n);
}

void CRealTimePlot::DrawYLabels(int p)
{
    const int n = m_nYTicks;
    const int step = n / 10;
    const int x0 = m_PlotLeft[p];
    const DataScale& scale = m_DataScale[p];
    for (int i = 0; i <= n; ++i) {
        const int y = YTickPosition(p, i, n);
        int tickStart;
        if (step > 0 && i % step == 0) {
            tickStart = x0 - m_nLeftMargin / 10;
            TextOutAligned(x0 - m_nLeftMargin / 6, y, 0,
                           FormatValue(scale.ymax - (scale.ymax - scale.ymin) * i / n));
        } else {
            tickStart = x0 - m_nLeftMargin / 20;
        }
        if (i > 0 && i < n)
            DrawTickLine(tickStart, y, x0, y, CLR_CURRENT);
    }
}

void CRealTimePlot::DrawGrid(int p)
{
    GdiObject gridPen = PenObject(PS_DOT, 0, m_GridColor);
    ScopedDrawingState state(*m_paint.m_pDC);
    state.Select(&gridPen);
    for (int i = 1; i <= m_nXGrid - 1; ++i) {
        const int x = m_PlotLeft[p] + static_cast<int>(static_cast<double>(i) * m_PlotWidth[p] / m_nXGrid);
        DrawLine(x, m_PlotBottom[p] + 1, x, m_PlotTop[p] - 1, CLR_CURRENT);
    }
    for (int j = 1; j <= m_nYGrid - 1; ++j) {
        const int y =
            m_PlotBottom[p] + static_cast<int>(static_cast<double>(j) * (m_PlotTop[p] - m_PlotBottom[p]) / m_nYGrid);
        DrawLine(m_PlotLeft[p] + 1, y, m_PlotRight[p] - 1, y, CLR_CURRENT);
    }
}

void CRealTimePlot::DrawRightAxis()
{
    if (m_bLegend)
        return; // the legend occupies the right margin
    const int p = m_nCurPlot;
    const int x0 = m_PlotRight[p];
    SetTextAlignment(0, 1);
    const DataScale& scale = m_DataScale[p];
    const int labelX = x0 + m_nRightMargin / 6;

    if (m_nRightAxisType == 0 || m_nRightAxisType == 1) {
        const int n = m_nYTicks;
        const int step = n / 10;
        for (int i = 0; i <= n; ++i) {
            const int y = YTickPosition(p, i, n);
            int tickEnd;
            if (step > 0 && i % step == 0) {
                tickEnd = x0 + m_nRightMargin / 10;
                TextOutAligned(labelX, y, 0, FormatValue(scale.ymax - (scale.ymax - scale.ymin) * i / n));
            } else {
                tickEnd = x0 + m_nRightMargin / 20;
            }
            if (i > 0 && i < n)
                DrawTickLine(x0, y, tickEnd, y, CLR_CURRENT);
        }
        return;
    }

    // Logarithmic: ymin is the exponent of the lowest value; the lowest decade
    // starts at the plot's bottom edge (the larger y) and the axis rises from it.
    const int decades = m_nDecades;
    if (decades < 1)
        return; // no decade to place a tick or the top label in
    const double height = m_PlotHeight[p];
    const double lowest = std::pow(10.0, scale.ymin);
    int offset = 0;
    for (int d = 1; d <= decades; ++d) {
        for (int k = 1; k <= 10; ++k) {
            offset =
                static_cast<int>(std::log10(static_cast<double>(k)) * height / decades + (d - 1) * height / decades);
            const int y = m_PlotBottom[p] - offset;
            const int tickEnd = x0 + (k == 1 ? m_nRightMargin / 10 : m_nRightMargin / 20);
            if (k == 1)
                TextOutAligned(labelX, y, 0, FormatValue(lowest * std::pow(10.0, d - 1)));
            const bool first = d == 1 && k == 1;
            const bool last = d == decades && k == 10;
            if (!first && !last)
                DrawTickLine(x0, y, tickEnd, y, CLR_CURRENT);
        }
    }
    TextOutAligned(labelX, m_PlotBottom[p] - offset, 0, FormatValue(lowest * std::pow(10.0, decades)));
}

void CRealTimePlot::DrawAxisTitle(int p, const char* text, int where)
{
    // The schedule driver calls this before the first paint, when there is
    // neither a font nor a device context.
    if (!m_paint.m_TextFont.GetSafeHandle() || !m_paint.m_pDC)
        return;
    ScopedDrawingState state(*m_paint.m_pDC);
    state.SetBkMode(TRANSPARENT);
    state.Select(m_paint.m_TextFont.GetSafeHandle());
    m_paint.m_pDC->SetTextColor(m_TitleColor);
    SetTextAlignment(1, 1);

    const int x = (m_PlotLeft[p] + m_PlotRight[p]) / 2;
    const int y = where == 0 ? (m_ChartRect.top + m_PlotBottom[p]) / 2
                             : m_ChartRect.bottom - (m_ChartRect.bottom - m_PlotTop[p]) / 3;
    DrawString(x, y, text, 0);
}
