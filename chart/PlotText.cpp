// CRealTimePlot's drawing toolkit: aligned and rotated text, boxes, lines,
// fills and circles in device coordinates, and the titles, border and legend
// entry that go through the chart's slots.
#include "chart/RealTimePlot.h"

#include "platform/DeviceContext.h"
#include "platform/ScopedDrawingState.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

void CRealTimePlot::SetTextAlignment(int h, int v)
{
    m_nTextHAlign = h;
    m_nTextVAlign = v;
}

void CRealTimePlot::TextOutAligned(int x, int y, int angle, const char* text)
{
    CDC& dc = *m_paint.m_pDC;
    const unsigned previousAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    const int len = static_cast<int>(std::strlen(text));
    const CSize extent = dc.GetTextExtent(text, len);
    const double w = extent.cx;
    const double h = extent.cy;
    const double rad = angle * kPi / 180.0;

    double a = 0.0;
    double b = h; // codes outside 0 to 2 act as (0, 2)
    const bool known = m_nTextHAlign >= 0 && m_nTextHAlign <= 2 && m_nTextVAlign >= 0 && m_nTextVAlign <= 2;
    if (known) {
        a = m_nTextHAlign == 0 ? 0.0 : m_nTextHAlign == 1 ? w / 2 : w;
        b = m_nTextVAlign == 0 ? 0.0 : m_nTextVAlign == 1 ? h / 2 : h;
    }
    const int xs = static_cast<int>(x - a * std::cos(rad) - b * std::sin(rad));
    const int ys = static_cast<int>(y + a * std::sin(rad) - b * std::cos(rad));
    dc.TextOut(xs, ys, text, len);
    dc.SetTextAlign(previousAlign);
}

void CRealTimePlot::DrawBox(int x1, int y1, int x2, int y2, COLORREF color)
{
    CDC& dc = *m_paint.m_pDC;
    GdiObject pen = PenObject(PS_SOLID, 0, color);
    ScopedDrawingState state(dc);
    if (color != CLR_CURRENT)
        state.Select(&pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x1, y2);
    dc.LineTo(x2, y2);
    dc.LineTo(x2, y1);
    dc.LineTo(x1, y1);
}

void CRealTimePlot::FillBox(int x1, int y1, int x2, int y2, COLORREF color)
{
    CDC& dc = *m_paint.m_pDC;
    if (color == CLR_CURRENT) {
        dc.FillRect(CRect(x1, y1, x2, y2), dc.GetCurrentBrush());
        return;
    }
    GdiObject brush = SolidBrushObject(color);
    ScopedDrawingState state(dc);
    state.Select(&brush);
    dc.FillRect(CRect(x1, y1, x2, y2), &brush);
}

void CRealTimePlot::DrawTickLine(int x1, int y1, int x2, int y2, COLORREF color)
{
    CDC& dc = *m_paint.m_pDC;
    GdiObject pen = PenObject(PS_SOLID, 0, color);
    ScopedDrawingState state(dc);
    if (color != CLR_CURRENT)
        state.Select(&pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void CRealTimePlot::DrawCircle(int x, int y, int r)
{
    m_paint.m_pDC->Arc(x - r, y - r, x + r, y + r, x, y + r, x, y + r);
}

void CRealTimePlot::DrawDisc(int x, int y, int r)
{
    m_paint.m_pDC->Ellipse(x - r, y - r, x + r, y + r);
}

void CRealTimePlot::DrawBorder(COLORREF color, int width)
{
    GdiObject pen = PenObject(PS_SOLID, width, color);
    ScopedDrawingState state(*m_paint.m_pDC);
    state.Select(&pen);
    const int d = m_bPrinting ? 4 * m_nPrintScale : 4;
    DrawRect(CRect(m_ChartRect.left + d, m_ChartRect.top - d, m_ChartRect.right - d, m_ChartRect.bottom + d),
             CLR_CURRENT);
}

void CRealTimePlot::DrawTitle(const char* text, int where)
{
    if (!m_paint.m_TextFont.GetSafeHandle())
        return;
    const int p = m_nCurPlot;
    CDC& dc = *m_paint.m_pDC;
    ScopedDrawingState state(dc);
    state.SetBkMode(TRANSPARENT);
    state.Select(m_paint.m_TextFont.GetSafeHandle());
    dc.SetTextColor(RGB(0, 0, 0));
    SetTextAlignment(1, 1);

    const int x = (m_PlotLeft[p] + m_PlotRight[p]) / 2;
    const int y = where == 0 ? (m_ChartRect.top + m_PlotBottom[p]) / 2
                             : m_ChartRect.bottom - (m_ChartRect.bottom - m_PlotTop[p]) / 3;
    TextOutAligned(x, y + 1, 0, text); // the shadow, one unit lower
    dc.SetTextColor(m_TitleColor);
    TextOutAligned(x, y, 0, text);
}

void CRealTimePlot::DrawVerticalTitle(int p, const char* text, int side)
{
    if (!m_paint.m_TextFont.GetSafeHandle())
        return;
    ScopedDrawingState state(*m_paint.m_pDC);
    state.SetBkMode(TRANSPARENT);
    state.Select(m_paint.m_TextFont.GetSafeHandle());
    m_paint.m_pDC->SetTextColor(m_TitleColor);
    SetTextAlignment(1, 1);

    const int y = (m_PlotBottom[p] + m_PlotTop[p]) / 2;
    const int x = side == 0 ? m_ChartRect.left + (m_PlotLeft[p] - m_ChartRect.left) / 3
                            : m_ChartRect.right - (m_ChartRect.right - m_PlotRight[p]) / 3;
    DrawString(x, y, text, 0);
}

void CRealTimePlot::DrawLegendEntry(COLORREF color, int row, const char* text)
{
    if (!m_paint.m_TextFont.GetSafeHandle())
        return;
    const int p = m_nCurPlot;
    const int d = (m_ChartRect.right - m_PlotRight[p]) / 20 + 1;
    const int x1 = m_PlotRight[p] + 2 * d;
    const int x2 = x1 + 4 * d;
    const int smaller = m_PlotWidth[p] < m_PlotHeight[p] ? m_PlotWidth[p] : m_PlotHeight[p];
    const int rowHeight = smaller / 25 > 10 ? smaller / 25 : 10;
    const int y = m_PlotBottom[p] + (3 * row * rowHeight) / 2;

    DrawLine(x1, y, x2, y, CLR_CURRENT); // the sample line, in the pen already selected

    ScopedDrawingState state(*m_paint.m_pDC);
    state.SetBkMode(TRANSPARENT);
    state.Select(m_paint.m_TextFont.GetSafeHandle());
    m_paint.m_pDC->SetTextColor(color);
    SetTextAlignment(0, 1);
    DrawString(x2 + d, y, text, 0);
}
