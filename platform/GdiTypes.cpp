/*
 * Makes pens, brushes and fonts on the heap, frees them, and hands out shared stock ones. The
 * create functions return null when the object cannot be allocated; otherwise the caller owns the
 * result until DeleteObject. Stock objects are static, and their stock flag makes DeleteObject
 * refuse them, so callers can pass either kind to it.
 */
#include "platform/GdiTypes.h"

#include <new>

HPEN CreatePen(int style, int width, COLORREF color)
{
    GdiObject* pen = new (std::nothrow) GdiObject(GdiObject::Pen);
    if (pen) {
        pen->penStyle = style;
        pen->penWidth = width;
        pen->color = color;
    }
    return pen;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    GdiObject* brush = new (std::nothrow) GdiObject(GdiObject::Brush);
    if (brush)
        brush->color = color;
    return brush;
}

HFONT CreateFontIndirect(const LOGFONT& lf)
{
    GdiObject* font = new (std::nothrow) GdiObject(GdiObject::Font);
    if (font)
        font->font = lf;
    return font;
}

bool DeleteObject(HGDIOBJ obj)
{
    // Stock objects live in static storage, which delete must not touch; they and null give false.
    if (!obj || obj->stock)
        return false;
    delete obj;
    return true;
}

HGDIOBJ GetStockObject(int which)
{
    // All the stock objects are built on the first call, whatever the index, and shared from then
    // on: a change through one returned pointer shows to every holder.
    static GdiObject hollowBrush = [] {
        GdiObject b(GdiObject::Brush);
        b.hollow = true;
        b.stock = true;
        return b;
    }();
    static GdiObject whiteBrush = [] {
        GdiObject b(GdiObject::Brush);
        b.color = RGB(255, 255, 255);
        b.stock = true;
        return b;
    }();
    static GdiObject blackPen = [] {
        GdiObject p(GdiObject::Pen);
        p.color = RGB(0, 0, 0);
        p.stock = true;
        return p;
    }();
    static GdiObject blackBrush = [] {
        GdiObject b(GdiObject::Brush);
        b.color = RGB(0, 0, 0);
        b.stock = true;
        return b;
    }();
    static GdiObject whitePen = [] {
        GdiObject p(GdiObject::Pen);
        p.color = RGB(255, 255, 255);
        p.stock = true;
        return p;
    }();
    static GdiObject nullPen = [] {
        GdiObject p(GdiObject::Pen);
        p.penStyle = PS_NULL;
        p.stock = true;
        return p;
    }();
    static GdiObject systemFont = [] {
        GdiObject f(GdiObject::Font);
        f.font.lfFaceName = "Arial";
        f.stock = true;
        return f;
    }();
    switch (which) {
    // NULL_BRUSH has the same value and lands here too.
    case HOLLOW_BRUSH: return &hollowBrush;
    case WHITE_BRUSH: return &whiteBrush;
    case BLACK_BRUSH: return &blackBrush;
    case BLACK_PEN: return &blackPen;
    case WHITE_PEN: return &whitePen;
    case NULL_PEN: return &nullPen;
    case SYSTEM_FONT: return &systemFont;
    default: return nullptr;
    }
}
