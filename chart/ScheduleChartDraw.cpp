// CScheduleChart's chart-to-device primitives (DrawLine, DrawRect, DrawString,
// FillArea): every drawing in chart units is scaled by the zoom, moved by the
// drawing origin and cut to the visible area before it reaches the device
// context.
#include "chart/ScheduleChart.h"

#include "platform/DeviceContext.h"
#include "platform/MulDiv.h"
#include "platform/ScopedDrawingState.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Coordinates handed to the device's text and fill stay within 16 bits.
constexpr int kDeviceMin = -32768;
constexpr int kDeviceMax = 32767;

} // namespace

int CScheduleChart::ToDeviceX(int x) const
{
    return m_paint.MapX().ToDevice(x);
}

int CScheduleChart::ToDeviceY(int y) const
{
    return m_paint.MapY().ToDevice(y);
}

void CScheduleChart::DrawDeviceLine(CPoint p1, CPoint p2)
{
    if (m_paint.m_ClipRegion.ClipLine(p1, p2)) {
        m_paint.m_pDC->MoveTo(p1);
        m_paint.m_pDC->LineTo(p2);
    }
}

// The pens and brushes of a single primitive live on the stack: they are
// selected only for the call that draws with them, and only when something
// of the primitive is left after clipping.

void CScheduleChart::DrawLine(int x1, int y1, int x2, int y2, COLORREF color)
{
    CPoint p1(ToDeviceX(x1), ToDeviceY(y1));
    CPoint p2(ToDeviceX(x2), ToDeviceY(y2));
    if (!m_paint.m_ClipRegion.ClipLine(p1, p2))
        return;
    CDC& dc = *m_paint.m_pDC;
    if (color == CLR_CURRENT) {
        dc.MoveTo(p1);
        dc.LineTo(p2);
        return;
    }
    GdiObject pen = PenObject(PS_SOLID, 0, color);
    ScopedDrawingState state(dc);
    state.Select(&pen);
    dc.MoveTo(p1);
    dc.LineTo(p2);
}

void CScheduleChart::DrawRect(const CRect& r, COLORREF color)
{
    const CPoint topLeft(ToDeviceX(r.left), ToDeviceY(r.top));
    const CPoint topRight(ToDeviceX(r.right), ToDeviceY(r.top));
    const CPoint bottomRight(ToDeviceX(r.right), ToDeviceY(r.bottom));
    const CPoint bottomLeft(ToDeviceX(r.left), ToDeviceY(r.bottom));
    // An outline without width or height draws nothing, as the device
    // context's Rectangle does: its sides would be one line drawn twice,
    // which the bar starting at a release covers on screen but not where the
    // device's line is wider than a pixel (PDF, SVG, printing).
    if (topLeft.x == topRight.x || topLeft.y == bottomLeft.y)
        return;
    CPoint sides[4][2] = {
        {topLeft, topRight}, {topRight, bottomRight}, {bottomRight, bottomLeft}, {bottomLeft, topLeft}};
    bool visible[4];
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        visible[k] = m_paint.m_ClipRegion.ClipLine(sides[k][0], sides[k][1]);
        any = any || visible[k];
    }
    if (!any)
        return;
    CDC& dc = *m_paint.m_pDC;
    GdiObject pen = PenObject(PS_SOLID, 0, color);
    ScopedDrawingState state(dc);
    if (color != CLR_CURRENT)
        state.Select(&pen);
    for (int k = 0; k < 4; ++k) {
        if (visible[k]) {
            dc.MoveTo(sides[k][0]);
            dc.LineTo(sides[k][1]);
        }
    }
}

CRect CScheduleChart::TextBoxOnDevice(int x, int y, const char* text) const
{
    const int X = ToDeviceX(x);
    const int Y = ToDeviceY(y);
    // Measured character by character, as DrawString places them.
    CDC& dc = *m_paint.m_pDC;
    int width = 0;
    int height = 0;
    const size_t len = std::strlen(text);
    const bool utf8 = IsValidUtf8(text, len);
    for (size_t i = 0, n = 0; i < len; i += n) {
        n = CharLengthAt(text + i, len - i, utf8);
        const CSize extent = dc.GetTextExtent(text + i, static_cast<int>(n));
        width += extent.cx;
        if (i == 0)
            height = extent.cy;
    }
    return CRect(X, Y, X + width, Y - height);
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
    // A character is one byte, or one whole UTF-8 sequence in a UTF-8 text.
    CDC& dc = *m_paint.m_pDC;
    CRect box(X, Y, X, Y);
    const size_t len = std::strlen(text);
    const bool utf8 = IsValidUtf8(text, len);
    for (size_t i = 0, n = 0; i < len; i += n) {
        n = CharLengthAt(text + i, len - i, utf8);
        const int count = static_cast<int>(n);
        const CSize extent = dc.GetTextExtent(text + i, count);
        box.right += extent.cx;
        if (i == 0)
            box.bottom -= extent.cy;
        if (box.left >= kDeviceMin && box.left <= kDeviceMax && m_paint.m_ClipRegion.Overlaps(box)) {
            if (!(xlimit > 1 && box.left >= limit))
                dc.TextOut(box.left, box.top, text + i, count);
        }
        box.left = box.right;
        if (box.left > kDeviceMax)
            break;
    }
}

namespace {

// The part of [a, b] within [lo, hi], keeping the direction of a to b.
void CutSpan(int& a, int& b, int lo, int hi)
{
    if (a <= b) {
        a = std::max(a, lo);
        b = std::min(b, hi);
    } else {
        a = std::min(a, hi);
        b = std::max(b, lo);
    }
}

} // namespace

void CScheduleChart::FillArea(int x1, int y1, int x2, int y2, COLORREF color)
{
    CRect r(ToDeviceX(x1), ToDeviceY(y1), ToDeviceX(x2), ToDeviceY(y2));
    if (!m_paint.m_ClipRegion.ClipRect(r))
        return;
    // Cut to the visible area before the 16-bit test: at high zoom a fill
    // whose left edge lies far off to the left still covers what is seen.
    const CClipRegion& clip = m_paint.m_ClipRegion;
    CutSpan(r.left, r.right, std::min(clip.xmin, clip.xmax), std::max(clip.xmin, clip.xmax));
    CutSpan(r.top, r.bottom, std::min(clip.ymin, clip.ymax), std::max(clip.ymin, clip.ymax));
    if (!(r.left >= kDeviceMin && r.left <= kDeviceMax))
        return;
    CDC& dc = *m_paint.m_pDC;
    if (color == CLR_CURRENT) {
        dc.FillRect(r, dc.GetCurrentBrush());
        return;
    }
    GdiObject brush = SolidBrushObject(color);
    ScopedDrawingState state(dc);
    state.Select(&brush);
    dc.FillRect(r, dc.GetCurrentBrush());
}

void CScheduleChart::DrawDevicePolygon(const CPoint* corners, int count)
{
    CPoint device[4];
    for (int i = 0; i < count && i < 4; ++i)
        device[i] = CPoint(ToDeviceX(corners[i].x), ToDeviceY(corners[i].y));
    m_paint.m_pDC->Polygon(device, count < 4 ? count : 4);
}
