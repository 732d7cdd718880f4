// An image a widget paints its picture on before copying it to the screen:
// on an image the device context writes fills and lines straight into the
// pixels, many times faster than a paint through the window system.
#pragma once

#include <QImage>

class QWidget;

// Makes buffer an image of the widget's size and resolution (keeping it when
// it already is one). False when the widget's pixels cannot be matched one to
// one (a screen with several device pixels per pixel, or a resolution the
// image cannot hold exactly): the widget then paints directly.
bool PrepareScreenBuffer(QImage& buffer, const QWidget& widget, QImage::Format format);
