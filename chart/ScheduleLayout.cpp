// CScheduleChart's rows and text: row boundaries, time to chart x, channel
// names and headers, the time axis, the row separators and the time grid.
#include "chart/ScheduleChart.h"

#include "platform/DeviceContext.h"
#include "platform/ScopedDrawingState.h"

#include <string>

int CScheduleChart::ChannelY(int pindex, int k) const
{
    const int n = RowCount(pindex);
    if (n < 1)
        return 0;
    return static_cast<int>(m_PlotBottom[pindex] - static_cast<double>(m_PlotHeight[pindex]) * k / n);
}

TimeScale CScheduleChart::TimeScaleOf(int pindex) const
{
    return TimeScale{m_PlotLeft[pindex], m_DataScale[pindex].xmin, m_DataScale[pindex].xunit};
}

double CScheduleChart::TimeToX(int pindex, double t) const
{
    return TimeScaleOf(pindex).ToX(t);
}

int CScheduleChart::GridRowY(int p, int k) const
{
    return static_cast<int>(m_PlotBottom[p] - static_cast<double>(m_PlotHeight[p]) * k / m_nYGrid);
}

void CScheduleChart::DrawChannelLabel(const char* name, int i)
{
    if (!m_paint.m_TextFont.GetSafeHandle())
        return;
    const int p = m_nCurPlot;
    ScopedDrawingState state(*m_paint.m_pDC);
    state.SetBkMode(TRANSPARENT);
    state.Select(m_paint.m_TextFont.GetSafeHandle());
    m_paint.m_pDC->SetTextColor(m_TitleColor); // stays set, as after every text of the chart
    SetTextAlignment(1, 1);

    const int y0 = GridRowY(p, i);
    const int y1 = GridRowY(p, i + 1);
    const int g = (m_PlotLeft[p] - m_ChartRect.left) / 10;
    // The text hangs from its reference point: half a font height above the
    // row's middle centres it; it stops a tenth of the margin before the plot.
    const int x = m_ChartRect.left + g;
    const int y = (y0 + y1) / 2 + m_paint.m_nFontHeight / 2;
    if (m_nameSpacing.Admit(TextBoxOnDevice(x, y, name), CSize(0, 0)))
        DrawString(x, y, name, m_PlotArea.left - g);
}

void CScheduleChart::DrawHeaderText(COLORREF colour, int i, int line, const char* text)
{
    if (!m_paint.m_TextFont.GetSafeHandle())
        return;
    const int p = m_nCurPlot;
    const int fontHeight = m_paint.m_nFontHeight;
    const int y0 = GridRowY(p, i);
    const int y1 = GridRowY(p, i + 1);
    const int ymid = (y0 + y1) / 2 + fontHeight / 2;
    const int dx = (m_ChartRect.right - m_PlotRight[p]) / 20 + 1;
    const int x = m_PlotRight[p] + 2 * dx;
    const int y = static_cast<int>(ymid - (line - 1) * (fontHeight * 1.2));

    ScopedDrawingState state(*m_paint.m_pDC);
    state.SetBkMode(TRANSPARENT);
    state.Select(m_paint.m_TextFont.GetSafeHandle());
    m_paint.m_pDC->SetTextColor(colour);
    SetTextAlignment(0, 1);
    if (m_headerSpacing.Admit(TextBoxOnDevice(x, y, text), CSize(0, 0)))
        DrawString(x, y, text, 0);
}

void CScheduleChart::DrawChannelHeaders()
{
    const int p = m_nCurPlot;
    const int n = RowCount(p);
    m_headerSpacing.Reset();
    for (int i = 0; i < n && m_bLegend; ++i) {
        const CTaskChannel* channel = RowChannel(p, i);
        const std::string header = std::string("Period=") + FormatValue(channel->m_period);
        DrawHeaderText(channel->m_color, i, 1, header.c_str());
    }
}

void CScheduleChart::DrawXLabels(int pindex)
{
    const int p = pindex;
    const int y0 = m_PlotTop[p]; // the plot's lower edge on the page
    const int N = m_nXTicks;
    const int M = N / 10;
    const int B = m_nBottomMargin;
    const DataScale& scale = m_DataScale[p];
    // A label that would run into the one before it is left out; a blank's
    // width must lie between two labels, or they read as one number.
    CLabelSpacing spacing;
    const CSize gap(m_paint.m_pDC->GetTextExtent(" ", 1).cx, 0);
    for (int k = 0; k <= N; ++k) {
        const int x = static_cast<int>(m_PlotLeft[p] + static_cast<double>(m_PlotWidth[p]) * k / N);
        int tickEnd;
        if (M > 0 && k % M == 0) {
            tickEnd = y0 - B / 7;
            const char* label = FormatValue(scale.xmin + k * (scale.xmax - scale.xmin) / N);
            if (spacing.Admit(TextBoxOnDevice(x, y0 - B / 5, label), gap))
                DrawString(x, y0 - B / 5, label, 0);
        } else {
            tickEnd = y0 - B / 14;
        }
        if (k > 0 && k < N)
            DrawLine(x, y0, x, tickEnd, CLR_CURRENT);
    }
}

void CScheduleChart::DrawYLabels(int pindex)
{
    const int p = pindex;
    const int n = RowCount(p);
    if (n < 1)
        return;
    for (int k = 0; k <= n; ++k)
        DrawLine(m_PlotLeft[p], ChannelY(p, k), m_PlotRight[p], ChannelY(p, k), CLR_CURRENT);
}

void CScheduleChart::DrawGrid(int pindex)
{
    const int p = pindex;
    const int N = m_nXTicks;
    const int M = N / 10;
    GdiObject gridPen = PenObject(PS_DOT, 0, m_GridColor);
    ScopedDrawingState state(*m_paint.m_pDC);
    state.Select(&gridPen);
    for (int k = 0; k < N; ++k) {
        if (M > 0 && k % M != 0)
            continue;
        const int x = static_cast<int>(m_PlotLeft[p] + static_cast<double>(m_PlotWidth[p]) * k / N);
        DrawLine(x, m_PlotBottom[p] + 1, x, m_PlotTop[p] - 1, CLR_CURRENT);
    }
}
