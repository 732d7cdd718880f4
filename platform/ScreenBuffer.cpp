/*
 * Reuses the caller's image between paints and rebuilds it only when the size or format differs.
 */
#include "platform/ScreenBuffer.h"

#include <QWidget>

bool PrepareScreenBuffer(QImage& buffer, const QWidget& widget, QImage::Format format)
{
    if (widget.devicePixelRatioF() != 1.0)
        return false;
    if (buffer.size() != widget.size() || buffer.format() != format) {
        buffer = QImage(widget.size(), format);
        // The same resolution as the screen, so logical units map alike.
        buffer.setDotsPerMeterX(qRound(widget.logicalDpiX() / 0.0254));
        buffer.setDotsPerMeterY(qRound(widget.logicalDpiY() / 0.0254));
    }
    // Dots per metre are whole numbers: 96 dpi is stored as 3780 and reads back as 96.
    return buffer.logicalDpiX() == widget.logicalDpiX() && buffer.logicalDpiY() == widget.logicalDpiY();
}
