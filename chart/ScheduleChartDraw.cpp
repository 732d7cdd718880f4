// CScheduleChart's chart-to-device primitives (slots 0 to 3): every drawing
// in chart units is scaled by the zoom, moved by the drawing origin and cut
// to the visible area before it reaches the device context.
#include "chart/RealTimePlot.h"

#include "platform/DeviceContext.h"
#include "platform/MulDiv.h"

#include <cstring>

namespace {

// Coordinates handed to the device's text and fill stay within 16 bits.
constexpr int kDeviceMin = -32768;
constexpr int kDeviceMax = 32767;

} // namespace

int CScheduleChart::ToDeviceX(int x) const
{
    return MulDiv(x + m_ptDrawShift.x, m_nDrawZoom, 1000) - m_ptDrawOrigin.x;
}

int CScheduleChart::ToDeviceY(int y) const
{
    return MulDiv(y + m_ptDrawShift.y, m_nDrawZoom, 1000) - m_ptDrawOrigin.y;
}

void CScheduleChart::DrawDeviceLine(CPoint p1, CPoint p2)
{
    if (m_ClipRegion.ClipLine(p1, p2)) {
        m_pDC->MoveTo(p1);
        m_pDC->LineTo(p2);
    }
}

void CScheduleChart::DrawLine(int x1, int y1, int x2, int y2, COLORREF color)
{
    HPEN pen = nullptr;
    HGDIOBJ previous = nullptr;
    if (color != CLR_CURRENT) {
        pen = CreatePen(PS_SOLID, 0, color);
        previous = m_pDC->SelectObject(pen);
    }
    DrawDeviceLine(CPoint(ToDeviceX(x1), ToDeviceY(y1)), CPoint(ToDeviceX(x2), ToDeviceY(y2)));
    if (pen) {
        m_pDC->SelectObject(previous);
        DeleteObject(pen);
    }
}

void CScheduleChart::DrawRect(const CRect& r, COLORREF color)
{
    HPEN pen = nullptr;
    HGDIOBJ previous = nullptr;
    if (color != CLR_CURRENT) {
        pen = CreatePen(PS_SOLID, 0, color);
        previous = m_pDC->SelectObject(pen);
    }
    const CPoint topLeft(ToDeviceX(r.left), ToDeviceY(r.top));
    const CPoint topRight(ToDeviceX(r.right), ToDeviceY(r.top));
    const CPoint bottomRight(ToDeviceX(r.right), ToDeviceY(r.bottom));
    const CPoint bottomLeft(ToDeviceX(r.left), ToDeviceY(r.bottom));
    DrawDeviceLine(topLeft, topRight);
    DrawDeviceLine(topRight, bottomRight);
    DrawDeviceLine(bottomRight, bottomLeft);
    DrawDeviceLine(bottomLeft, topLeft);
    if (pen) {
        m_pDC->SelectObject(previous);
        DeleteObject(pen);
    }
}

void CScheduleChart::DrawString(int x, int y, const char* text, int xlimit)
{
    if (!text)
        return;
    const int X = ToDeviceX(x);
    const int Y = ToDeviceY(y);
    const int limit = xlimit > 1 ? ToDeviceX(xlimit) : 0;
    // One box per character, from Y down to Y - height: only characters that
    // show are sent to the device, whatever the zoom.
    CRect box(X, Y, X, Y);
    const size_t len = std::strlen(text);
    for (size_t i = 0; i < len; ++i) {
        const CSize extent = m_pDC->GetTextExtent(text + i, 1);
        box.right += extent.cx;
        if (i == 0)
            box.bottom -= extent.cy;
        if (box.left >= kDeviceMin && box.left <= kDeviceMax && m_ClipRegion.Overlaps(box)) {
            if (!(xlimit > 1 && box.left >= limit))
                m_pDC->TextOut(box.left, box.top, text + i, 1);
        }
        box.left = box.right;
        if (box.left > kDeviceMax)
            break;
    }
}

void CScheduleChart::FillArea(int x1, int y1, int x2, int y2, COLORREF color)
{
    HBRUSH brush = nullptr;
    HGDIOBJ previous = nullptr;
    if (color != CLR_CURRENT) {
        brush = CreateSolidBrush(color);
        previous = m_pDC->SelectObject(brush);
    }
    CRect r(ToDeviceX(x1), ToDeviceY(y1), ToDeviceX(x2), ToDeviceY(y2));
    if (r.left >= kDeviceMin && r.left <= kDeviceMax && m_ClipRegion.ClipRect(r))
        m_pDC->FillRect(r, m_pDC->GetCurrentBrush());
    if (brush) {
        m_pDC->SelectObject(previous);
        DeleteObject(brush);
    }
}

void CScheduleChart::DrawDevicePolygon(const CPoint* corners, int count)
{
    CPoint device[4];
    for (int i = 0; i < count && i < 4; ++i)
        device[i] = CPoint(ToDeviceX(corners[i].x), ToDeviceY(corners[i].y));
    m_pDC->Polygon(device, count < 4 ? count : 4);
}
