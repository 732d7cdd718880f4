// Small value types of the drawing layer: colours, points, sizes,
// rectangles, and the pens, brushes and fonts that a device context selects.
#pragma once

#include <cstdint>
#include <string>

using COLORREF = uint32_t;

// 0x00BBGGRR, red in the low byte.
constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

// Passed where a colour is expected: use the pen or brush already selected.
constexpr COLORREF CLR_CURRENT = static_cast<COLORREF>(-1);

struct CPoint {
    int x = 0;
    int y = 0;
    CPoint() = default;
    CPoint(int px, int py) : x(px), y(py) {}
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};

struct CSize {
    int cx = 0;
    int cy = 0;
    CSize() = default;
    CSize(int w, int h) : cx(w), cy(h) {}
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    CRect() = default;
    CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    void NormalizeRect()
    {
        if (left > right) {
            int t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            int t = top;
            top = bottom;
            bottom = t;
        }
    }
    void InflateRect(int dx, int dy)
    {
        left -= dx;
        top -= dy;
        right += dx;
        bottom += dy;
    }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5; // draws nothing

// Font weights.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// A logical font: the cell height in logical units (a negative value is an
// em height), the weight, the face and the escapement in tenths of a degree.
struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = FW_NORMAL;
    bool lfItalic = false;
    std::string lfFaceName;
};

// A pen, brush or font. Objects are independent of any device context, as
// the drawing code creates them before selecting them and deletes them after.
struct GdiObject {
    enum Kind { Pen, Brush, Font } kind;
    // Pen
    int penStyle = PS_SOLID;
    int penWidth = 0;
    // Pen and brush
    COLORREF color = 0;
    // Brush
    bool hollow = false;
    // Font
    LOGFONT font;
    bool stock = false; // stock objects are never deleted
    explicit GdiObject(Kind k) : kind(k) {}
};

// A pen or a solid brush as a value, for drawing code that selects it for a
// few calls: it goes with its scope, never through DeleteObject.
inline GdiObject PenObject(int style, int width, COLORREF color)
{
    GdiObject pen(GdiObject::Pen);
    pen.penStyle = style;
    pen.penWidth = width;
    pen.color = color;
    return pen;
}
inline GdiObject SolidBrushObject(COLORREF color)
{
    GdiObject brush(GdiObject::Brush);
    brush.color = color;
    return brush;
}

using HGDIOBJ = GdiObject*;
using HPEN = GdiObject*;
using HBRUSH = GdiObject*;
using HFONT = GdiObject*;

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFontIndirect(const LOGFONT& lf);
// Releases an object made by the functions above; stock objects and null are ignored.
bool DeleteObject(HGDIOBJ obj);

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int HOLLOW_BRUSH = 5;
constexpr int NULL_BRUSH = HOLLOW_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7; // solid, width 0 (one device pixel)
constexpr int NULL_PEN = 8;
// The font a device context starts with: "Arial", lfHeight 0 (each back end
// picks its default size for a zero height).
constexpr int SYSTEM_FONT = 13;
HGDIOBJ GetStockObject(int which);

// A font object that owns its platform font; empty until created.
class CFont {
public:
    CFont() = default;
    ~CFont() { DeleteObject(); }
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    bool CreateFontIndirect(const LOGFONT& lf)
    {
        DeleteObject();
        m_hObject = ::CreateFontIndirect(lf);
        return m_hObject != nullptr;
    }
    void DeleteObject()
    {
        if (m_hObject)
            ::DeleteObject(m_hObject);
        m_hObject = nullptr;
    }
    HFONT GetSafeHandle() const { return m_hObject; }
    operator HFONT() const { return m_hObject; }

    HFONT m_hObject = nullptr;
};
