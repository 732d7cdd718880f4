// Drawing state changed for one piece of drawing and given back when its
// scope ends, however it is left.
#pragma once

#include "platform/DeviceContext.h"

// Changes pens, brushes, fonts, the text colour and the background mode of a
// device context and remembers what each replaced. The destructor puts back
// only what was changed through the guard, in the reverse order of the first
// changes, each with one call: the device context sees exactly the calls a
// hand-written restore would make. What is selected must outlive the guard,
// so declare the objects before it.
class ScopedDrawingState {
public:
    explicit ScopedDrawingState(CDC& dc) : m_dc(dc) {}
    ~ScopedDrawingState()
    {
        for (int i = m_count - 1; i >= 0; --i)
            Restore(m_order[i]);
    }
    ScopedDrawingState(const ScopedDrawingState&) = delete;
    ScopedDrawingState& operator=(const ScopedDrawingState&) = delete;

    // Selects a pen, brush or font; the first one of each kind selected
    // here keeps the object it replaced. Null changes nothing.
    void Select(HGDIOBJ obj)
    {
        if (!obj)
            return;
        const Part part = obj->kind == GdiObject::Pen ? Pen : obj->kind == GdiObject::Brush ? Brush : Font;
        const HGDIOBJ previous = m_dc.SelectObject(obj);
        if (Remember(part))
            m_objects[part] = previous;
    }
    void SetBkMode(int mode)
    {
        const int previous = m_dc.SetBkMode(mode);
        if (Remember(BkMode))
            m_bkMode = previous;
    }
    void SetTextColor(COLORREF color)
    {
        const COLORREF previous = m_dc.SetTextColor(color);
        if (Remember(TextColor))
            m_textColor = previous;
    }

private:
    enum Part { Pen, Brush, Font, BkMode, TextColor, kParts };

    // True the first time part changes through the guard.
    bool Remember(Part part)
    {
        const unsigned bit = 1u << part;
        if (m_changed & bit)
            return false;
        m_changed |= bit;
        m_order[m_count++] = part;
        return true;
    }
    void Restore(Part part)
    {
        switch (part) {
        case BkMode: m_dc.SetBkMode(m_bkMode); break;
        case TextColor: m_dc.SetTextColor(m_textColor); break;
        default: m_dc.SelectObject(m_objects[part]); break;
        }
    }

    CDC& m_dc;
    HGDIOBJ m_objects[3] = {};
    int m_bkMode = 0;
    COLORREF m_textColor = 0;
    Part m_order[kParts] = {};
    int m_count = 0;
    unsigned m_changed = 0;
};
