// A device context that paints with a QPainter on any QPaintDevice: a
// widget, an image, a printer, a PDF or an SVG generator.
#pragma once

#include "platform/DeviceContext.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QRegion>

#include <array>
#include <memory>

class CImageRaster;
class QFontMetricsF;
class QPainter;

// Logical units map to device pixels by the mapping mode at the device's
// logical dpi (MM_LOMETRIC: dpi / 254 pixels per unit, y upward), plus the
// viewport origin. The painter's own coordinates must be the device's pixels
// (identity world transform); its render hints are changed only while this
// object lives. Text is always drawn upright on the device, turned only by
// the font's escapement.
//
// Fonts: a positive lfHeight is the cell height (ascent + descent) in logical
// units, a negative one the em height, 0 a default cell of 12 points; an
// empty face is "Arial". Kerning is off, so a text is exactly as wide as its
// characters measured one by one.
//
// Pens: width 0 is one device pixel on screen-like devices (<= 96 dpi) and
// dpi / 96 pixels on finer ones, so that dotted lines stay dotted on a
// printer; wider pens are never thinner than that.
//
// On a QImage, fills and short one-pixel lines go straight into the image's
// pixels (ImageRaster.h), with the very pixels the painter would set.
class CQtPainterDC : public CDC {
public:
    // printing: what IsPrinting() reports (printer, preview or export).
    // writePixels: whether fills and lines may bypass the painter on an image
    // (off only to compare both ways).
    explicit CQtPainterDC(QPainter* painter, bool printing = false, bool writePixels = true);
    ~CQtPainterDC() override;

    QPainter* Painter() const { return m_pPainter; }

    // The Qt font a logical font is drawn with in the current mapping mode.
    QFont MakeFont(const LOGFONT& lf) const;

    // Layers on an image whose pixels are written one to one (one-pixel
    // pens, no device transform).
    bool CanCapturePixels() const override;
    // On an image painted 1:1 in opaque pixels (ImageRaster.h), with the
    // antialiasing this context turned off still off.
    bool OverwritesPixels() const override;
    bool CapturePixels(const CRect& area, COLORREF background, const std::function<void(CDC&)>& draw,
                       CPixelLayer& layer) override;
    void PutPixels(const CPixelLayer& layer, const CPoint& offset, const CRect& clip) override;

protected:
    void DoLine(const CPoint& from, const CPoint& to) override;
    void DoPolygon(const CPoint* points, int count) override;
    void DoFillRect(const CRect& rect, const GdiObject& brush) override;
    void DoRectangle(const CRect& rect) override;
    void DoEllipse(const CRect& rect) override;
    void DoArc(const CRect& rect, const CPoint& start, const CPoint& end) override;
    void DoTextOut(int x, int y, const char* text, int len) override;
    CSize DoGetTextExtent(const char* text, int len) const override;
    void OnDeviceClipChanged() override;

private:
    // The Qt pen and brush of the selected objects; the last ones made are
    // kept, as drawing runs through long stretches of the same few colours.
    const QPen& CurrentPen() const;
    const QBrush& CurrentBrush() const;
    // Sets the current pen on the painter unless it is there already.
    void ApplyPen();
    // True when the selected pen draws solid lines one device pixel wide.
    bool IsOnePixelSolidPen() const;
    // The device rectangle of a logical one, normalised.
    CRect ToDeviceRect(const CRect& rect) const;
    // The font and its metrics for the selected font; cached.
    const QFontMetricsF& SelectedFontMetrics(QFont* font) const;
    // The advance of one character in that font; cached, as the chart's
    // texts are drawn and measured one character at a time.
    double CharAdvance(const QFontMetricsF& fm, char c) const;

    QPainter* m_pPainter;
    QRegion m_initialClip;                   // the painter's clip when we started, or the device
    std::unique_ptr<CImageRaster> m_pRaster; // null unless painting on an image
    double m_dHairline;                      // device width of a width-0 pen; 0 = cosmetic

    // What the cached pen and brush were made from.
    mutable bool m_bPenCached = false;
    mutable int m_nCachedPenStyle = 0;
    mutable int m_nCachedPenWidth = 0;
    mutable COLORREF m_cachedPenColor = 0;
    mutable double m_dCachedPenScale = 0;
    mutable QPen m_cachedPen;
    // Where the cached pen's stroke is moved, right and down, in device
    // pixels: half the hairline when it stands in for a one-pixel pen.
    mutable double m_dCachedPenShift = 0;
    mutable bool m_bPenApplied = false; // the cached pen is the painter's
    mutable bool m_bBrushCached = false;
    mutable bool m_bCachedBrushHollow = false;
    mutable COLORREF m_cachedBrushColor = 0;
    mutable QBrush m_cachedBrush;

    mutable bool m_bFontCached = false;
    mutable LOGFONT m_cachedLogFont;
    mutable int m_nCachedMapMode = 0;
    mutable QFont m_cachedFont;
    mutable std::unique_ptr<QFontMetricsF> m_pCachedMetrics;
    mutable std::array<double, 256> m_charAdvances; // -1: not measured yet
};
