// Helpers for the tests of what reads times off the plot window: the time
// cursor, the measuring markers, going to a time and the zoom history.
#pragma once

#include "WindowTestSupport.h"

#include "view/ChartPixels.h"

#include <QImage>
#include <QPixmap>

#include <cmath>

// The window's correspondence of pixels and times, as it is now.
inline ChartPixels PixelsNow(ChronalisWnd& wnd)
{
    ChartPixels pixels;
    ChartPixelsOf(wnd, pixels);
    return pixels;
}

// The viewport column where the window now shows a time.
inline int ColumnOfTime(ChronalisWnd& wnd, double time)
{
    return static_cast<int>(std::lround(PixelsNow(wnd).PixelXOf(time)));
}

// A row in the middle of the plot area.
inline int PlotMiddleRow(ChronalisWnd& wnd)
{
    return static_cast<int>(std::lround(PixelsNow(wnd).PlotRect().center().y()));
}

// A mouse event with keyboard modifiers, delivered to the viewport.
inline void SendMouseWith(ChronalisWnd& wnd, QEvent::Type type, Qt::MouseButton button, QPoint pos,
                          Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = wnd.viewport();
    QMouseEvent event(type, QPointF(pos), target->mapToGlobal(QPointF(pos)), button, held, modifiers);
    QApplication::sendEvent(target, &event);
}

// The mouse resting over the viewport at pos, no button held.
inline void HoverOverViewport(ChronalisWnd& wnd, QPoint pos)
{
    SendMouseWith(wnd, QEvent::MouseMove, Qt::NoButton, pos, Qt::NoButton, Qt::NoModifier);
}

inline void MouseLeavesViewport(ChronalisWnd& wnd)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(wnd.viewport(), &leave);
}

// What the user sees over the viewport: the window's picture, the layers
// laid over the chart included, cut to the viewport.
inline QImage SeenOverViewport(ChronalisWnd& wnd)
{
    return wnd.grab(wnd.viewport()->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The chart alone, as the viewport paints it.
inline QImage ChartPictureOnly(ChronalisWnd& wnd)
{
    return wnd.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of a colour in column x between rows top and bottom.
inline int ColourInColumn(const QImage& image, int x, QRgb colour, int top = 0, int bottom = -1)
{
    if (bottom < 0)
        bottom = image.height() - 1;
    int count = 0;
    for (int y = std::max(0, top); y <= std::min(bottom, image.height() - 1); ++y)
        count += image.pixel(x, y) == colour;
    return count;
}
