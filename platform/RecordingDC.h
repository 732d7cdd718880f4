// A device context that draws nothing and records every drawing call with
// the state in force, so tests can check exact geometry.
#pragma once

#include "platform/DeviceContext.h"

#include <string>
#include <vector>

// One recorded drawing call. Coordinates are logical, as passed by the caller.
struct DrawCall {
    enum Kind { Line, Polygon, FillRect, Rectangle, Ellipse, Arc, Text };
    Kind kind = Line;
    // Line: from, to. Polygon: the corners. Arc: start, end. Text: the
    // reference point.
    std::vector<CPoint> points;
    // FillRect, Rectangle, Ellipse, Arc: the rectangle as passed.
    // Text: the box the text covers (unrotated: the cell placed by the
    // alignment; rotated: the bounding box of the turned cell), normalised
    // with top < bottom in every mapping mode.
    CRect rect;
    std::string text;
    // Copies of the objects in force (for FillRect, brush is the one passed).
    GdiObject pen{GdiObject::Pen};
    GdiObject brush{GdiObject::Brush};
    GdiObject font{GdiObject::Font};
    COLORREF textColor = 0;
    COLORREF bkColor = 0;
    unsigned textAlign = 0;
    int bkMode = 0;
    int mapMode = 0;
    CPoint viewportOrg;
    CPoint windowOrg;
    CRect deviceClip;
};

// Text metrics are fixed so widths are deterministic:
//   cell height  = lfHeight when positive; for a negative (em) height
//                  -lfHeight * 1000 / 895 (the em of an Arial-like font is
//                  0.895 of its cell); 0 (the default font) = 16;
//   char width   = cell * 6 / 10, at least 1; every character the same;
//   ascent       = cell * 8 / 10 (places the baseline for TA_BASELINE).
// GetTextExtent(text, n) = (n * char width, cell height).
class CRecordingDC : public CDC {
public:
    explicit CRecordingDC(const CSize& deviceSize = CSize(800, 600), int dpiX = 96, int dpiY = 96,
                          bool printing = false);

    static int CellHeight(const LOGFONT& lf);
    static int CharWidth(const LOGFONT& lf);
    static int Ascent(const LOGFONT& lf);

    std::vector<DrawCall> m_calls;

protected:
    void DoLine(const CPoint& from, const CPoint& to) override;
    void DoPolygon(const CPoint* points, int count) override;
    void DoFillRect(const CRect& rect, const GdiObject& brush) override;
    void DoRectangle(const CRect& rect) override;
    void DoEllipse(const CRect& rect) override;
    void DoArc(const CRect& rect, const CPoint& start, const CPoint& end) override;
    void DoTextOut(int x, int y, const char* text, int len) override;
    CSize DoGetTextExtent(const char* text, int len) const override;

private:
    DrawCall& Record(DrawCall::Kind kind);
};
