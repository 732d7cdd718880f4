#include "platform/DeviceContext.h"

#include "platform/MulDiv.h"
#include "platform/PixelLayer.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

// ---------------------------------------------------------------------------
// Unit conversion

int LogicalUnitsPerInch(int mapMode)
{
    switch (mapMode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
    }
}

bool IsYUpMapMode(int mapMode)
{
    return LogicalUnitsPerInch(mapMode) != 0;
}

namespace {

// MulDiv(value, mul, div) for mul > 0 and div > 0, inline: every point of
// every drawing call goes through it. Rounds halves away from zero and gives
// -1 when the result does not fit, as MulDiv does. The divisor is a template
// argument where it is a mapping mode's constant, so that the compiler can
// turn the division into a multiplication.
template <typename Divisor>
inline int ScalePositiveBy(int value, int mul, Divisor div)
{
    const int64_t product = static_cast<int64_t>(value) * mul;
    // Without branches on the sign: every drawing call passes here.
    const int64_t sign = product >> 63; // 0 or -1
    const uint64_t magnitude = static_cast<uint64_t>((product ^ sign) - sign);
    const uint64_t quotient = (magnitude + static_cast<uint64_t>(div / 2)) / static_cast<uint64_t>(div);
    // Fits when quotient <= INT_MAX, or INT_MAX + 1 for a negative result.
    if (quotient > static_cast<uint64_t>(std::numeric_limits<int>::max()) + static_cast<uint64_t>(-sign))
        return -1;
    return static_cast<int>((static_cast<int64_t>(quotient) ^ sign) - sign);
}

inline int ScalePositive(int value, int mul, int div)
{
    return ScalePositiveBy(value, mul, div);
}

template <int Div>
struct ConstantDivisor {
    constexpr operator uint64_t() const { return Div; }
};

// One coordinate, logical -> device, without sign change.
inline int ScaleToDevice(int value, int dpi, int unitsPerInch)
{
    if (!unitsPerInch)
        return value;
    if (dpi > 0 && unitsPerInch > 0)
        return ScalePositive(value, dpi, unitsPerInch);
    return MulDiv(value, dpi, unitsPerInch);
}

int ScaleToLogical(int value, int dpi, int unitsPerInch)
{
    return unitsPerInch ? MulDiv(value, unitsPerInch, dpi) : value;
}

} // namespace

CPoint LogicalPointToDevice(int mapMode, const CPoint& pt, int dpiX, int dpiY)
{
    const int upi = LogicalUnitsPerInch(mapMode);
    if (!upi)
        return pt;
    return CPoint(ScaleToDevice(pt.x, dpiX, upi), -ScaleToDevice(pt.y, dpiY, upi));
}

CPoint DevicePointToLogical(int mapMode, const CPoint& pt, int dpiX, int dpiY)
{
    const int upi = LogicalUnitsPerInch(mapMode);
    if (!upi)
        return pt;
    return CPoint(ScaleToLogical(pt.x, dpiX, upi), -ScaleToLogical(pt.y, dpiY, upi));
}

CSize LogicalSizeToDevice(int mapMode, const CSize& size, int dpiX, int dpiY)
{
    const int upi = LogicalUnitsPerInch(mapMode);
    return CSize(std::abs(ScaleToDevice(size.cx, dpiX, upi)), std::abs(ScaleToDevice(size.cy, dpiY, upi)));
}

CSize DeviceSizeToLogical(int mapMode, const CSize& size, int dpiX, int dpiY)
{
    const int upi = LogicalUnitsPerInch(mapMode);
    return CSize(std::abs(ScaleToLogical(size.cx, dpiX, upi)), std::abs(ScaleToLogical(size.cy, dpiY, upi)));
}

CRect LogicalRectToDevice(int mapMode, const CRect& rc, int dpiX, int dpiY)
{
    const CPoint tl = LogicalPointToDevice(mapMode, CPoint(rc.left, rc.top), dpiX, dpiY);
    const CPoint br = LogicalPointToDevice(mapMode, CPoint(rc.right, rc.bottom), dpiX, dpiY);
    return CRect(tl.x, tl.y, br.x, br.y);
}

CRect DeviceRectToLogical(int mapMode, const CRect& rc, int dpiX, int dpiY)
{
    const CPoint tl = DevicePointToLogical(mapMode, CPoint(rc.left, rc.top), dpiX, dpiY);
    const CPoint br = DevicePointToLogical(mapMode, CPoint(rc.right, rc.bottom), dpiX, dpiY);
    return CRect(tl.x, tl.y, br.x, br.y);
}

// ---------------------------------------------------------------------------
// CDC

CDC::CDC(const CSize& deviceSize, int dpiX, int dpiY, const CSize& sizeMM, bool printing)
    : m_sizeDevice(deviceSize), m_sizeMM(sizeMM), m_nDpiX(dpiX > 0 ? dpiX : 96), m_nDpiY(dpiY > 0 ? dpiY : 96),
      m_bPrinting(printing)
{
    m_state.pen = GetStockObject(BLACK_PEN);
    m_state.brush = GetStockObject(WHITE_BRUSH);
    m_state.font = GetStockObject(SYSTEM_FONT);
    m_state.deviceClip = CRect(0, 0, std::max(0, deviceSize.cx), std::max(0, deviceSize.cy));
}

CDC::~CDC() = default;

bool CDC::CapturePixels(const CRect&, COLORREF, const std::function<void(CDC&)>&, CPixelLayer& layer)
{
    layer.Clear();
    return false;
}

void CDC::PutPixels(const CPixelLayer&, const CPoint&, const CRect&) {}

HGDIOBJ CDC::SelectObject(HGDIOBJ obj)
{
    if (!obj)
        return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (obj->kind) {
    case GdiObject::Pen: slot = &m_state.pen; break;
    case GdiObject::Brush: slot = &m_state.brush; break;
    case GdiObject::Font: slot = &m_state.font; break;
    }
    HGDIOBJ previous = *slot;
    *slot = obj;
    return previous;
}

CPoint CDC::MoveTo(int x, int y)
{
    const CPoint previous = m_state.current;
    m_state.current = CPoint(x, y);
    return previous;
}

bool CDC::MoveToEx(int x, int y, CPoint* previous)
{
    const CPoint old = MoveTo(x, y);
    if (previous)
        *previous = old;
    return true;
}

bool CDC::LineTo(int x, int y)
{
    const CPoint from = m_state.current;
    m_state.current = CPoint(x, y);
    DoLine(from, m_state.current);
    return true;
}

bool CDC::Polygon(const CPoint* points, int count)
{
    if (!points || count < 2)
        return false;
    DoPolygon(points, count);
    return true;
}

void CDC::FillRect(const CRect& rect, HBRUSH brush)
{
    if (!brush || brush->kind != GdiObject::Brush || brush->hollow)
        return;
    DoFillRect(rect, *brush);
}

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    DoRectangle(CRect(left, top, right, bottom));
    return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom)
{
    DoEllipse(CRect(left, top, right, bottom));
    return true;
}

bool CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DoArc(CRect(left, top, right, bottom), CPoint(xStart, yStart), CPoint(xEnd, yEnd));
    return true;
}

bool CDC::TextOut(int x, int y, const char* text, int len)
{
    if (!text || len <= 0)
        return len == 0;
    // Every back end draws what the SVG can hold, so the file and the
    // picture agree; measuring below replaces the same way.
    std::string drawable;
    if (ReplaceUndrawable(text, static_cast<size_t>(len), drawable))
        DoTextOut(x, y, drawable.data(), static_cast<int>(drawable.size()));
    else
        DoTextOut(x, y, text, len);
    return true;
}

CSize CDC::GetTextExtent(const char* text, int len) const
{
    if (!text || len < 0)
        len = 0;
    std::string drawable;
    if (text && ReplaceUndrawable(text, static_cast<size_t>(len), drawable))
        return DoGetTextExtent(drawable.data(), static_cast<int>(drawable.size()));
    return DoGetTextExtent(text ? text : "", len);
}

unsigned CDC::SetTextAlign(unsigned flags)
{
    const unsigned previous = m_state.textAlign;
    m_state.textAlign = flags;
    return previous;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    const COLORREF previous = m_state.textColor;
    m_state.textColor = color;
    return previous;
}

int CDC::SetBkMode(int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    const int previous = m_state.bkMode;
    m_state.bkMode = mode;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    const COLORREF previous = m_state.bkColor;
    m_state.bkColor = color;
    return previous;
}

int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case HORZRES: return m_sizeDevice.cx;
    case VERTRES: return m_sizeDevice.cy;
    case HORZSIZE: return m_sizeMM.cx;
    case VERTSIZE: return m_sizeMM.cy;
    case LOGPIXELSX: return m_nDpiX;
    case LOGPIXELSY: return m_nDpiY;
    default: return 0;
    }
}

int CDC::GetClipBox(CRect* rect) const
{
    const CRect& clip = m_state.deviceClip;
    if (clip.IsRectEmpty()) {
        if (rect)
            *rect = CRect();
        return NULLREGION;
    }
    if (rect) {
        *rect = clip;
        DPtoLP(rect);
    }
    return SIMPLEREGION;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    CRect rc(left, top, right, bottom);
    LPtoDP(&rc);
    rc.NormalizeRect();
    const CRect& clip = m_state.deviceClip;
    const CRect result(std::max(clip.left, rc.left), std::max(clip.top, rc.top), std::min(clip.right, rc.right),
                       std::min(clip.bottom, rc.bottom));
    SetDeviceClip(result.IsRectEmpty() ? CRect() : result);
    return m_state.deviceClip.IsRectEmpty() ? NULLREGION : SIMPLEREGION;
}

void CDC::SetDeviceClip(const CRect& rc)
{
    m_state.deviceClip = rc.IsRectEmpty() ? CRect() : rc;
    OnDeviceClipChanged();
}

int CDC::SaveDC()
{
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int nSavedDC)
{
    const int levels = static_cast<int>(m_saved.size());
    const int level = nSavedDC > 0 ? nSavedDC : levels + 1 + nSavedDC;
    if (nSavedDC == 0 || level < 1 || level > levels)
        return false;
    const CRect oldClip = m_state.deviceClip;
    m_state = m_saved[level - 1];
    m_saved.resize(level - 1);
    if (m_state.deviceClip != oldClip)
        OnDeviceClipChanged();
    return true;
}

int CDC::SetMapMode(int mapMode)
{
    if (mapMode < MM_TEXT || mapMode > MM_TWIPS)
        return 0;
    const int previous = m_state.mapMode;
    m_state.mapMode = mapMode;
    return previous;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint previous = m_state.viewportOrg;
    m_state.viewportOrg = CPoint(x, y);
    return previous;
}

CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const CPoint previous = m_state.viewportOrg;
    m_state.viewportOrg = CPoint(previous.x + dx, previous.y + dy);
    return previous;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    const CPoint previous = m_state.windowOrg;
    m_state.windowOrg = CPoint(x, y);
    return previous;
}

namespace {

// Logical -> device for points in a fixed-scale mode whose units per inch are
// div: LogicalPointToDevice with the origins applied.
template <typename Divisor>
void ScalePoints(CPoint* points, int count, CPoint windowOrg, CPoint viewportOrg, int dpiX, int dpiY, Divisor div)
{
    for (int i = 0; i < count; ++i) {
        const int x = ScalePositiveBy(points[i].x - windowOrg.x, dpiX, div);
        const int y = -ScalePositiveBy(points[i].y - windowOrg.y, dpiY, div);
        points[i] = CPoint(x + viewportOrg.x, y + viewportOrg.y);
    }
}

} // namespace

void CDC::LPtoDP(CPoint* points, int count) const
{
    if (!points)
        return;
    const CPoint windowOrg = m_state.windowOrg;
    const CPoint viewportOrg = m_state.viewportOrg;
    switch (m_state.mapMode) {
    case MM_LOMETRIC: // the chart's mode
        ScalePoints(points, count, windowOrg, viewportOrg, m_nDpiX, m_nDpiY, ConstantDivisor<254>());
        return;
    case MM_HIMETRIC:
    case MM_LOENGLISH:
    case MM_HIENGLISH:
    case MM_TWIPS:
        ScalePoints(points, count, windowOrg, viewportOrg, m_nDpiX, m_nDpiY, LogicalUnitsPerInch(m_state.mapMode));
        return;
    default:
        for (int i = 0; i < count; ++i)
            points[i] = CPoint(points[i].x - windowOrg.x + viewportOrg.x, points[i].y - windowOrg.y + viewportOrg.y);
        return;
    }
}

void CDC::LPtoDP(CRect* rect) const
{
    if (!rect)
        return;
    // Field by field: a copy through a point array makes the processor wait
    // for the stores to land before the wider reads that follow.
    const CPoint wo = m_state.windowOrg;
    const CPoint vo = m_state.viewportOrg;
    auto scale = [&](auto div) {
        rect->left = ScalePositiveBy(rect->left - wo.x, m_nDpiX, div) + vo.x;
        rect->right = ScalePositiveBy(rect->right - wo.x, m_nDpiX, div) + vo.x;
        rect->top = vo.y - ScalePositiveBy(rect->top - wo.y, m_nDpiY, div);
        rect->bottom = vo.y - ScalePositiveBy(rect->bottom - wo.y, m_nDpiY, div);
    };
    switch (m_state.mapMode) {
    case MM_LOMETRIC: scale(ConstantDivisor<254>()); return;
    case MM_HIMETRIC:
    case MM_LOENGLISH:
    case MM_HIENGLISH:
    case MM_TWIPS: scale(LogicalUnitsPerInch(m_state.mapMode)); return;
    default:
        *rect = CRect(rect->left - wo.x + vo.x, rect->top - wo.y + vo.y, rect->right - wo.x + vo.x,
                      rect->bottom - wo.y + vo.y);
        return;
    }
}

void CDC::LPtoDP(CSize* size) const
{
    if (size)
        *size = LogicalSizeToDevice(m_state.mapMode, *size, m_nDpiX, m_nDpiY);
}

void CDC::DPtoLP(CPoint* points, int count) const
{
    if (!points)
        return;
    for (int i = 0; i < count; ++i) {
        const CPoint rel(points[i].x - m_state.viewportOrg.x, points[i].y - m_state.viewportOrg.y);
        const CPoint log = DevicePointToLogical(m_state.mapMode, rel, m_nDpiX, m_nDpiY);
        points[i] = CPoint(log.x + m_state.windowOrg.x, log.y + m_state.windowOrg.y);
    }
}

void CDC::DPtoLP(CRect* rect) const
{
    if (!rect)
        return;
    CPoint corners[2] = {CPoint(rect->left, rect->top), CPoint(rect->right, rect->bottom)};
    DPtoLP(corners, 2);
    *rect = CRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

void CDC::DPtoLP(CSize* size) const
{
    if (size)
        *size = DeviceSizeToLogical(m_state.mapMode, *size, m_nDpiX, m_nDpiY);
}

double CDC::DeviceScaleX() const
{
    const int upi = LogicalUnitsPerInch(m_state.mapMode);
    return upi ? static_cast<double>(m_nDpiX) / upi : 1.0;
}

double CDC::DeviceScaleY() const
{
    const int upi = LogicalUnitsPerInch(m_state.mapMode);
    return upi ? static_cast<double>(m_nDpiY) / upi : 1.0;
}
