// Writes solid fills and one-pixel solid lines straight into the pixels of a
// QImage that a QPainter is painting on, setting exactly the pixels the
// painter would set. A paint at 100 % sends hundreds of thousands of tiny
// fills and lines; through the painter each costs far more than the few
// pixels it touches.
//
// Fills are the pixels of the rectangle inside the clip. Lines are copied
// from the painter itself: the first line of a given extent is drawn with a
// QPainter on a scratch image and the pixels it set are kept as a mask; a
// later line of the same extent is that mask moved to its start, less the
// pixels the clip leaves out. The painter's line drawing depends on the start
// only through a whole-pixel shift, as long as the line it is given does not
// pass beyond the image, where the painter cuts it whatever the clip; so only
// such lines are copied, the caller draws the others with the painter.
#pragma once

#include <QImage>
#include <QLineF>
#include <QRect>
#include <QRgb>

#include <memory>

class QPainter;

class CImageRaster {
public:
    // A raster for the image the painter paints on, or null when the painter
    // does not paint opaque pixels 1:1 onto such an image (another device or
    // paint engine, a device transform, opacity or composition mode, an
    // image format other than 32-bit RGB).
    static std::unique_ptr<CImageRaster> ForPainter(QPainter* painter);

    // The line the painter draws for a one-pixel line from p0 to p1 (device
    // pixels) that includes p0 and leaves p1 out: the painter leaves out the
    // line's higher end along its longer axis, so a line going the other way
    // is moved back by one step along itself.
    static QLineF OnePixelLine(int x0, int y0, int x1, int y1);

    // The pixels that may be written: the image's bounds cut to this clip
    // rectangle (device pixels). Call whenever the painter's clip changes.
    void SetClip(const QRect& clip);

    // Fills the rectangle (right and bottom edges excluded) cut to the clip.
    void FillRect(const QRect& rect, QRgb colour);

    // Draws OnePixelLine(x0, y0, x1, y1) as a one-pixel solid pen without
    // antialiasing would, within the clip. False, with nothing drawn, when
    // the line is too long (a slanted one) or OnePixelLine leaves the image;
    // the caller then uses the painter.
    bool DrawLine(int x0, int y0, int x1, int y1, QRgb colour);

    // Writes the pixels of an indexed picture whose top-left pixel goes to
    // at, cut to the clip and to limit: index 0 leaves a pixel as it is, any
    // other sets it to palette[index] (paletteSize entries).
    void PutIndexed(const uint8_t* indices, int width, int height, const uint32_t* palette, int paletteSize,
                    const QPoint& at, const QRect& limit);

private:
    explicit CImageRaster(QImage* image);
    // DrawLine of a line along a row or a column, of any length.
    bool DrawLevelOrUprightLine(int x0, int y0, int x1, int y1, QRgb colour);
    // Whether the line the painter would be given for it lies within the
    // image, where the painter draws it whole.
    bool GivenWithinImage(int x0, int y0, int x1, int y1) const;

    QImage* m_image;
    uchar* m_bits; // the image's pixels, which the painter writes too
    qsizetype m_stride;
    int m_width; // the image's, read once: every line is tested against them
    int m_height;
    QRect m_clip;
};
