// The device context: the one drawing surface all chart and view code draws
// on. CDC keeps the drawing state (selected pen, brush and font, text
// settings, mapping mode and origins, clip box, saved states) and the
// logical-to-device mapping; a back end supplies the few primitives that
// actually put something on a device:
//   CRecordingDC (RecordingDC.h)  keeps every call for tests,
//   CQtPainterDC (QtPainterDC.h)  paints with a QPainter on any QPaintDevice.
//
// Coordinates passed to every drawing operation are logical units. Device
// coordinates are device pixels, y growing downward.
#pragma once

#include "platform/GdiTypes.h"

#include <functional>
#include <vector>

struct CPixelLayer;

// ---------------------------------------------------------------------------
// Constants

// Mapping modes. MM_TEXT is one device pixel per unit, y downward; every
// other mode is a fixed physical scale with y growing upward.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;  // 0.1 mm
constexpr int MM_HIMETRIC = 3;  // 0.01 mm
constexpr int MM_LOENGLISH = 4; // 0.01 inch
constexpr int MM_HIENGLISH = 5; // 0.001 inch
constexpr int MM_TWIPS = 6;     // 1/1440 inch

// Text alignment flags for SetTextAlign: one horizontal and one vertical
// flag combined with |. The reference point of TextOut is the left, centre or
// right end of the text, at its top, baseline or bottom.
constexpr unsigned TA_NOUPDATECP = 0;
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;
constexpr unsigned TA_HORZ_MASK = TA_LEFT | TA_RIGHT | TA_CENTER;   // 6
constexpr unsigned TA_VERT_MASK = TA_TOP | TA_BOTTOM | TA_BASELINE; // 24

// Background modes for SetBkMode: whether text paints its cell first.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// GetDeviceCaps indices.
constexpr int HORZSIZE = 4;    // device width in millimetres
constexpr int VERTSIZE = 6;    // device height in millimetres
constexpr int HORZRES = 8;     // device width in pixels
constexpr int VERTRES = 10;    // device height in pixels
constexpr int LOGPIXELSX = 88; // pixels per inch, horizontally
constexpr int LOGPIXELSY = 90; // pixels per inch, vertically

// Results of GetClipBox and IntersectClipRect.
constexpr int REGION_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

// ---------------------------------------------------------------------------
// Unit conversion between device pixels and logical units, with both origins
// at zero, at a given resolution (dots per inch). The scroll view uses these
// at screen resolution; CDC uses them with its own origins added.
// All scaling goes through MulDiv (rounded to nearest, halves away from 0).
// MM_TEXT (and any unknown mode) converts 1:1.

// Logical units per inch of a fixed-scale mode (MM_LOMETRIC: 254), 0 for MM_TEXT.
int LogicalUnitsPerInch(int mapMode);
// True for the modes in which logical y grows upward (all but MM_TEXT).
bool IsYUpMapMode(int mapMode);

// Points: scaled, and y negated in the y-up modes (logical (0, -254) in
// MM_LOMETRIC at 96 dpi is device (0, 96)).
CPoint LogicalPointToDevice(int mapMode, const CPoint& pt, int dpiX, int dpiY);
CPoint DevicePointToLogical(int mapMode, const CPoint& pt, int dpiX, int dpiY);
// Sizes: magnitudes, never negative.
CSize LogicalSizeToDevice(int mapMode, const CSize& size, int dpiX, int dpiY);
CSize DeviceSizeToLogical(int mapMode, const CSize& size, int dpiX, int dpiY);
// Rectangles: both corners converted as points, not normalised (a device
// rectangle becomes one with top > bottom in the y-up modes).
CRect LogicalRectToDevice(int mapMode, const CRect& rc, int dpiX, int dpiY);
CRect DeviceRectToLogical(int mapMode, const CRect& rc, int dpiX, int dpiY);

// ---------------------------------------------------------------------------

// A device context. Not copyable; one per paint or print job.
//
// Mapping (both directions through the functions above):
//   device = LogicalPointToDevice(mode, logical - windowOrg) + viewportOrg
// The viewport origin is in device pixels, the window origin in logical units.
class CDC {
public:
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // --- Objects -----------------------------------------------------------
    // Selects a pen, brush or font and returns the object of the same kind
    // that was selected before (null, and nothing changes, for null). The
    // context does not own what is selected: callers reselect the previous
    // object before deleting their own. Initially a black solid width-0 pen,
    // a white brush and the stock SYSTEM_FONT are selected.
    HGDIOBJ SelectObject(HGDIOBJ obj);
    HPEN GetCurrentPen() const { return m_state.pen; }
    HBRUSH GetCurrentBrush() const { return m_state.brush; }
    HFONT GetCurrentFont() const { return m_state.font; }

    // --- Lines and shapes (logical units) ---------------------------------
    // Moves the current position; returns the previous one.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(const CPoint& pt) { return MoveTo(pt.x, pt.y); }
    bool MoveToEx(int x, int y, CPoint* previous);
    CPoint GetCurrentPosition() const { return m_state.current; }
    // A line from the current position to (x, y) in the selected pen; the end
    // point itself is not drawn. The end point becomes the current position.
    bool LineTo(int x, int y);
    bool LineTo(const CPoint& pt) { return LineTo(pt.x, pt.y); }
    // Closed outline in the selected pen, interior (alternate fill) in the
    // selected brush. Needs at least 2 points.
    bool Polygon(const CPoint* points, int count);
    // Fills the rectangle with the brush, no outline; right and bottom edges
    // excluded. A hollow or null brush fills nothing.
    void FillRect(const CRect& rect, HBRUSH brush);
    // Outline in the selected pen, interior in the selected brush.
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const CRect& rc) { return Rectangle(rc.left, rc.top, rc.right, rc.bottom); }
    // Ellipse inscribed in the rectangle: outline in the pen, interior in the brush.
    bool Ellipse(int left, int top, int right, int bottom);
    bool Ellipse(const CRect& rc) { return Ellipse(rc.left, rc.top, rc.right, rc.bottom); }
    // Outline of the part of the inscribed ellipse going counter-clockwise
    // (as seen on the device) from the ray towards (xStart, yStart) to the ray
    // towards (xEnd, yEnd); equal rays give the full ellipse.
    bool Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

    // --- Text ---------------------------------------------------------------
    // Draws len single-byte (Latin-1) characters of text with the reference
    // point (x, y) placed by the text alignment, in the selected font and the
    // text colour; in OPAQUE mode the text cell is first filled with the
    // background colour. The text runs along the font's escapement.
    bool TextOut(int x, int y, const char* text, int len);
    // Width and height (cell height) of len characters in the selected font,
    // in logical units, unrotated. len <= 0 gives width 0.
    CSize GetTextExtent(const char* text, int len) const;
    // Each returns the previous setting.
    unsigned SetTextAlign(unsigned flags);
    unsigned GetTextAlign() const { return m_state.textAlign; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }

    // --- Device -------------------------------------------------------------
    // HORZRES/VERTRES (pixels), HORZSIZE/VERTSIZE (mm), LOGPIXELSX/Y (dpi); 0 otherwise.
    int GetDeviceCaps(int index) const;
    // True for printer (and print preview / export) contexts.
    bool IsPrinting() const { return m_bPrinting; }

    // --- Pixel layers -------------------------------------------------------
    // Back ends whose picture is only its pixels (an image written pixel by
    // pixel) can draw into a layer and lay it again later; the others, whose
    // calls themselves are the result (recording, printer, PDF, SVG), cannot.
    virtual bool CanCapturePixels() const { return false; }
    // True when the picture is only its pixels and a line, fill or polygon
    // in a solid colour sets every pixel it covers to a colour that does not
    // depend on what the pixel held (opaque, no antialiasing, no blending):
    // making the same drawing again, after anything else, then leaves each
    // of its pixels as the first time did, and of two identical drawings
    // the earlier can be left out. Text is not such a drawing.
    virtual bool OverwritesPixels() const { return false; }
    // Runs draw on a context that maps like this one onto a blank image
    // covering area (device pixels) and keeps the pixels it set in layer.
    // background: a colour draw never uses. False, layer empty, when not
    // possible.
    virtual bool CapturePixels(const CRect& area, COLORREF background, const std::function<void(CDC&)>& draw,
                               CPixelLayer& layer);
    // Writes the drawn pixels of layer, moved by offset (device pixels), where
    // they fall inside clip and the device clip.
    virtual void PutPixels(const CPixelLayer& layer, const CPoint& offset, const CRect& clip);
    // The clip area in device pixels, normalised; empty when nothing is visible.
    const CRect& DeviceClipBox() const { return m_state.deviceClip; }

    // --- Clipping -----------------------------------------------------------
    // The bounding box of the clip area in logical units, corners converted as
    // points (top > bottom in the y-up modes). Returns SIMPLEREGION, or
    // NULLREGION when nothing is visible.
    int GetClipBox(CRect* rect) const;
    // Narrows the clip area to its intersection with the logical rectangle
    // (either corner order). Returns the resulting region kind.
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const CRect& rc) { return IntersectClipRect(rc.left, rc.top, rc.right, rc.bottom); }

    // --- Saved states -------------------------------------------------------
    // Saves the whole state (objects, text settings, mapping, clip, current
    // position); returns its level, 1 for the first.
    int SaveDC();
    // Restores the state saved at level n (n > 0) or the -n-th most recent
    // (n < 0), dropping it and every later one. False if no such state.
    bool RestoreDC(int nSavedDC);

    // --- Mapping ------------------------------------------------------------
    // Each setter returns the previous value.
    int SetMapMode(int mapMode);
    int GetMapMode() const { return m_state.mapMode; }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(const CPoint& pt) { return SetViewportOrg(pt.x, pt.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const { return m_state.viewportOrg; }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(const CPoint& pt) { return SetWindowOrg(pt.x, pt.y); }
    CPoint GetWindowOrg() const { return m_state.windowOrg; }

    // Logical <-> device for points (origins applied), rectangles (corners as
    // points, not normalised) and sizes (magnitudes, no origins).
    void LPtoDP(CPoint* points, int count = 1) const;
    void LPtoDP(CRect* rect) const;
    void LPtoDP(CSize* size) const;
    void DPtoLP(CPoint* points, int count = 1) const;
    void DPtoLP(CRect* rect) const;
    void DPtoLP(CSize* size) const;

    // Device pixels per logical unit along x and y (1.0 in MM_TEXT).
    double DeviceScaleX() const;
    double DeviceScaleY() const;

protected:
    // deviceSize in pixels, dpi per axis, sizeMM the physical size reported
    // by HORZSIZE/VERTSIZE. The initial clip is the whole device.
    CDC(const CSize& deviceSize, int dpiX, int dpiY, const CSize& sizeMM, bool printing);

    // Back-end primitives. Coordinates are logical; convert with LPtoDP.
    // Called only with valid arguments (count >= 2, len >= 1, text not null).
    virtual void DoLine(const CPoint& from, const CPoint& to) = 0;
    virtual void DoPolygon(const CPoint* points, int count) = 0;
    virtual void DoFillRect(const CRect& rect, const GdiObject& brush) = 0;
    virtual void DoRectangle(const CRect& rect) = 0;
    virtual void DoEllipse(const CRect& rect) = 0;
    virtual void DoArc(const CRect& rect, const CPoint& start, const CPoint& end) = 0;
    virtual void DoTextOut(int x, int y, const char* text, int len) = 0;
    // len >= 0; len 0 measures the cell height only.
    virtual CSize DoGetTextExtent(const char* text, int len) const = 0;
    // The device clip rectangle changed (intersection or restore).
    virtual void OnDeviceClipChanged() {}

    // The clip area in device pixels, normalised; empty when nothing is visible.
    const CRect& DeviceClip() const { return m_state.deviceClip; }
    // Sets the whole clip area (device pixels, top < bottom), e.g. a
    // painter's initial clip. An empty rectangle leaves nothing visible.
    void SetDeviceClip(const CRect& rc);

    // Everything SaveDC saves.
    struct State {
        HPEN pen = nullptr;
        HBRUSH brush = nullptr;
        HFONT font = nullptr;
        unsigned textAlign = TA_LEFT | TA_TOP;
        COLORREF textColor = RGB(0, 0, 0);
        int bkMode = OPAQUE;
        COLORREF bkColor = RGB(255, 255, 255);
        int mapMode = MM_TEXT;
        CPoint viewportOrg;
        CPoint windowOrg;
        CRect deviceClip;
        CPoint current;
    };
    const State& CurrentState() const { return m_state; }

private:
    State m_state;
    std::vector<State> m_saved;
    CSize m_sizeDevice;
    CSize m_sizeMM;
    int m_nDpiX;
    int m_nDpiY;
    bool m_bPrinting;
};
