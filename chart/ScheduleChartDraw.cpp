// CScheduleChart's chart-to-device primitives (DrawLine, DrawRect, DrawString,
// FillArea): every drawing in chart units is scaled by the zoom, moved by the
// drawing origin and cut to the visible area before it reaches the device
// context.
#include "chart/RealTimePlot.h"

#include "platform/DeviceContext.h"
#include "platform/MulDiv.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Coordinates handed to the device's text and fill stay within 16 bits.
constexpr int kDeviceMin = -32768;
constexpr int kDeviceMax = 32767;

// MulDiv(v, zoom, 1000), inline: 1:1 at 100 %, else rounded halves away
// from zero, -1 when the result does not fit, as MulDiv gives it.
inline int Zoomed(int v, int zoom)
{
    if (zoom == 1000)
        return v;
    if (zoom <= 0)
        return MulDiv(v, zoom, 1000);
    const int64_t product = static_cast<int64_t>(v) * zoom;
    const int64_t magnitude = ((product < 0 ? -product : product) + 500) / 1000;
    if (product < 0)
        return magnitude > static_cast<int64_t>(std::numeric_limits<int>::max()) + 1 ? -1
                                                                                     : static_cast<int>(-magnitude);
    return magnitude > std::numeric_limits<int>::max() ? -1 : static_cast<int>(magnitude);
}

} // namespace

int CScheduleChart::ToDeviceX(int x) const
{
    return Zoomed(x + m_ptDrawShift.x, m_nDrawZoom) - m_ptDrawOrigin.x;
}

int CScheduleChart::ToDeviceY(int y) const
{
    return Zoomed(y + m_ptDrawShift.y, m_nDrawZoom) - m_ptDrawOrigin.y;
}

void CScheduleChart::DrawDeviceLine(CPoint p1, CPoint p2)
{
    if (m_ClipRegion.ClipLine(p1, p2)) {
        m_pDC->MoveTo(p1);
        m_pDC->LineTo(p2);
    }
}

// The pens and brushes of a single primitive live on the stack: they are
// selected only for the call that draws with them, and only when something
// of the primitive is left after clipping.
namespace {

GdiObject SolidPen(COLORREF color)
{
    GdiObject pen(GdiObject::Pen);
    pen.penStyle = PS_SOLID;
    pen.penWidth = 0;
    pen.color = color;
    return pen;
}

GdiObject SolidBrush(COLORREF color)
{
    GdiObject brush(GdiObject::Brush);
    brush.color = color;
    return brush;
}

} // namespace

void CScheduleChart::DrawLine(int x1, int y1, int x2, int y2, COLORREF color)
{
    CPoint p1(ToDeviceX(x1), ToDeviceY(y1));
    CPoint p2(ToDeviceX(x2), ToDeviceY(y2));
    if (!m_ClipRegion.ClipLine(p1, p2))
        return;
    if (color == CLR_CURRENT) {
        m_pDC->MoveTo(p1);
        m_pDC->LineTo(p2);
        return;
    }
    GdiObject pen = SolidPen(color);
    HGDIOBJ previous = m_pDC->SelectObject(&pen);
    m_pDC->MoveTo(p1);
    m_pDC->LineTo(p2);
    m_pDC->SelectObject(previous);
}

void CScheduleChart::DrawRect(const CRect& r, COLORREF color)
{
    const CPoint topLeft(ToDeviceX(r.left), ToDeviceY(r.top));
    const CPoint topRight(ToDeviceX(r.right), ToDeviceY(r.top));
    const CPoint bottomRight(ToDeviceX(r.right), ToDeviceY(r.bottom));
    const CPoint bottomLeft(ToDeviceX(r.left), ToDeviceY(r.bottom));
    CPoint sides[4][2] = {{topLeft, topRight}, {topRight, bottomRight}, {bottomRight, bottomLeft}, {bottomLeft, topLeft}};
    bool visible[4];
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        visible[k] = m_ClipRegion.ClipLine(sides[k][0], sides[k][1]);
        any = any || visible[k];
    }
    if (!any)
        return;
    GdiObject pen = SolidPen(color);
    HGDIOBJ previous = color != CLR_CURRENT ? m_pDC->SelectObject(&pen) : nullptr;
    for (int k = 0; k < 4; ++k) {
        if (visible[k]) {
            m_pDC->MoveTo(sides[k][0]);
            m_pDC->LineTo(sides[k][1]);
        }
    }
    if (color != CLR_CURRENT)
        m_pDC->SelectObject(previous);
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
    CRect r(ToDeviceX(x1), ToDeviceY(y1), ToDeviceX(x2), ToDeviceY(y2));
    if (!(r.left >= kDeviceMin && r.left <= kDeviceMax && m_ClipRegion.ClipRect(r)))
        return;
    if (color == CLR_CURRENT) {
        m_pDC->FillRect(r, m_pDC->GetCurrentBrush());
        return;
    }
    GdiObject brush = SolidBrush(color);
    HGDIOBJ previous = m_pDC->SelectObject(&brush);
    m_pDC->FillRect(r, m_pDC->GetCurrentBrush());
    m_pDC->SelectObject(previous);
}

void CScheduleChart::DrawDevicePolygon(const CPoint* corners, int count)
{
    CPoint device[4];
    for (int i = 0; i < count && i < 4; ++i)
        device[i] = CPoint(ToDeviceX(corners[i].x), ToDeviceY(corners[i].y));
    m_pDC->Polygon(device, count < 4 ? count : 4);
}
