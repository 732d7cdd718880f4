// Small helpers for the painter tests: a white image at a known resolution
// and the box of its non-white pixels.
#pragma once

#include "platform/DeviceContext.h"
#include "platform/GdiTypes.h"

#include <QColor>
#include <QImage>

#include <cmath>

// A white RGB image whose logical resolution is dpi.
inline QImage WhiteImage(int width, int height, int dpi = 96)
{
    QImage image(width, height, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

inline bool IsInk(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y)) != QColor(Qt::white);
}

// Pixels that differ from white, as a box with right and bottom excluded;
// empty when the image is all white.
inline CRect InkBox(const QImage& image)
{
    CRect box(image.width(), image.height(), 0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsInk(image, x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box.IsRectEmpty() ? CRect() : box;
}

inline int CountInk(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += IsInk(image, x, y) ? 1 : 0;
    return n;
}

// Fills with a temporary brush, as the chart does.
inline void Fill(CDC& dc, const CRect& rc, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    dc.FillRect(rc, brush);
    DeleteObject(brush);
}
