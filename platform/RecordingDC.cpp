/*
 * Each Do method adds one DrawCall to m_calls, in the order of the calls. Record first copies the
 * drawing state in force, then the method fills in its own geometry. Text also gets a computed
 * box, built from metrics that depend only on the LOGFONT, so installed fonts cannot change a
 * result.
 */
#include "platform/RecordingDC.h"

#include "platform/MulDiv.h"

#include <algorithm>
#include <cmath>

// The size handed to CDC is in millimetres, at 25.4 to the inch: 800 pixels at 96 dpi give 800 *
// 254 / 960, about 212. The max keeps a dpi of 0 from making the divisor 0.
CRecordingDC::CRecordingDC(const CSize& deviceSize, int dpiX, int dpiY, bool printing)
    : CDC(deviceSize, dpiX, dpiY,
          CSize(MulDiv(deviceSize.cx, 254, std::max(1, dpiX) * 10),
                MulDiv(deviceSize.cy, 254, std::max(1, dpiY) * 10)),
          printing)
{}

int CRecordingDC::CellHeight(const LOGFONT& lf)
{
    if (lf.lfHeight > 0)
        return lf.lfHeight;
    // A height of -12 gives 12000 / 895, about 13.
    if (lf.lfHeight < 0)
        return MulDiv(-lf.lfHeight, 1000, 895);
    return 16;
}

int CRecordingDC::CharWidth(const LOGFONT& lf)
{
    // The default cell of 16 gives 9; a cell of 1 would give 0 without the max.
    return std::max(1, CellHeight(lf) * 6 / 10);
}

int CRecordingDC::Ascent(const LOGFONT& lf)
{
    return CellHeight(lf) * 8 / 10;
}

// The returned reference holds only until the next Record, since emplace_back may move the calls.
// Pen, brush and font are copied by value, so later changes to them leave the recorded call alone.
DrawCall& CRecordingDC::Record(DrawCall::Kind kind)
{
    const State& s = CurrentState();
    DrawCall& call = m_calls.emplace_back();
    call.kind = kind;
    call.pen = *s.pen;
    call.brush = *s.brush;
    call.font = *s.font;
    call.textColor = s.textColor;
    call.bkColor = s.bkColor;
    call.textAlign = s.textAlign;
    call.bkMode = s.bkMode;
    call.mapMode = s.mapMode;
    call.viewportOrg = s.viewportOrg;
    call.windowOrg = s.windowOrg;
    call.deviceClip = s.deviceClip;
    return call;
}

void CRecordingDC::DoLine(const CPoint& from, const CPoint& to)
{
    Record(DrawCall::Line).points = {from, to};
}

void CRecordingDC::DoPolygon(const CPoint* points, int count)
{
    Record(DrawCall::Polygon).points.assign(points, points + count);
}

void CRecordingDC::DoFillRect(const CRect& rect, const GdiObject& brush)
{
    DrawCall& call = Record(DrawCall::FillRect);
    call.rect = rect;
    // Replaces the selected brush that Record copied.
    call.brush = brush;
}

void CRecordingDC::DoRectangle(const CRect& rect)
{
    Record(DrawCall::Rectangle).rect = rect;
}

void CRecordingDC::DoEllipse(const CRect& rect)
{
    Record(DrawCall::Ellipse).rect = rect;
}

void CRecordingDC::DoArc(const CRect& rect, const CPoint& start, const CPoint& end)
{
    DrawCall& call = Record(DrawCall::Arc);
    call.rect = rect;
    call.points = {start, end};
}

void CRecordingDC::DoTextOut(int x, int y, const char* text, int len)
{
    const State& s = CurrentState();
    const LOGFONT& lf = s.font->font;
    const CSize extent = DoGetTextExtent(text, len);

    // The cell in text space: u along the text, v downward across it, both
    // measured from the reference point.
    double u0 = 0;
    // Ten characters of the default font measure 90 by 16: TA_CENTER starts u at -45, TA_BASELINE
    // starts v at -12.
    switch (s.textAlign & TA_HORZ_MASK) {
    case TA_CENTER: u0 = -extent.cx / 2.0; break;
    case TA_RIGHT: u0 = -extent.cx; break;
    default: break;
    }
    double v0 = 0;
    switch (s.textAlign & TA_VERT_MASK) {
    case TA_BASELINE: v0 = -Ascent(lf); break;
    case TA_BOTTOM: v0 = -extent.cy; break;
    default: break;
    }

    // Turn the cell counter-clockwise on the page by the escapement, then
    // express "downward" in logical y.
    const double angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
    const double c = std::cos(angle);
    const double sn = std::sin(angle);
    const double down = IsYUpMapMode(s.mapMode) ? -1.0 : 1.0;
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    // Any corner can be outermost once turned. That 90 by 16 cell, left and top aligned with an
    // escapement of 900, covers x to x + 16, and y - 90 to y when y runs down or y to y + 90 when
    // it runs up.
    for (double u : {u0, u0 + extent.cx}) {
        for (double v : {v0, v0 + extent.cy}) {
            const double px = x + u * c + v * sn;
            const double py = y + down * (-u * sn + v * c);
            minX = std::min(minX, px);
            maxX = std::max(maxX, px);
            minY = std::min(minY, py);
            maxY = std::max(maxY, py);
        }
    }

    DrawCall& call = Record(DrawCall::Text);
    call.points = {CPoint(x, y)};
    call.text.assign(text, static_cast<size_t>(len));
    call.rect = CRect(static_cast<int>(std::lround(minX)), static_cast<int>(std::lround(minY)),
                      static_cast<int>(std::lround(maxX)), static_cast<int>(std::lround(maxY)));
}

CSize CRecordingDC::DoGetTextExtent(const char*, int len) const
{
    const LOGFONT& lf = CurrentState().font->font;
    return CSize(len * CharWidth(lf), CellHeight(lf));
}
