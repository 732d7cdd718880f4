/*
 * Carries out a device context's drawing calls on a QPainter. Logical points and rectangles pass
 * through LPtoDP to device pixels, then go either straight into an image's memory through
 * m_pRaster or, when there is no raster or it declines a line, to the painter. Pens, brushes,
 * fonts and character widths are cached and rebuilt when what they were made from changes. The
 * same class also draws into a scratch image for CapturePixels, which packs the result into a
 * palette layer that PutPixels lays down later.
 */
#include "platform/QtPainterDC.h"

#include "platform/ImageRaster.h"
#include "platform/PixelLayer.h"
#include "platform/TextCodec.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QRgb ToQRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

CSize DeviceSizeOf(const QPaintDevice* device)
{
    return device ? CSize(device->width(), device->height()) : CSize();
}

CSize DeviceSizeMMOf(const QPaintDevice* device)
{
    return device ? CSize(device->widthMM(), device->heightMM()) : CSize();
}

// The cache test of SelectedFontMetrics. A further font field read by MakeFont must be compared
// here too, or a change in that field alone would keep serving the old font.
bool SameLogFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement
        && a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic
        && a.lfFaceName == b.lfFaceName;
}

// The rectangle to hand Qt for an ellipse or arc so that a one-pixel outline
// covers exactly the pixels of the device rectangle, right and bottom excluded.
QRectF CurveBounds(const CRect& rc)
{
    // A device rectangle from 0 to 10 gives 0.5 to 9.5, the centres of pixels 0 and 9, so the
    // outline stays clear of the excluded edge at 10.
    return QRectF(rc.left + 0.5, rc.top + 0.5, rc.Width() - 1, rc.Height() - 1);
}

// Device pixels of the default font's cell: 12 points.
double DefaultCellPixels(int dpiY)
{
    return 16.0 * dpiY / 96.0;
}

} // namespace

// The painter must outlive this object, as the destructor restores the state saved here. A painter
// without a device counts as 96 dpi with an empty size.
CQtPainterDC::CQtPainterDC(QPainter* painter, bool printing, bool writePixels)
    : CDC(DeviceSizeOf(painter->device()), painter->device() ? painter->device()->logicalDpiX() : 96,
          painter->device() ? painter->device()->logicalDpiY() : 96, DeviceSizeMMOf(painter->device()), printing),
      m_pPainter(painter)
{
    m_pPainter->save();
    // Crisp one-pixel lines as on a classic device; smooth text.
    m_pPainter->setRenderHint(QPainter::Antialiasing, false);
    m_pPainter->setRenderHint(QPainter::TextAntialiasing, true);

    const CSize size = DeviceSizeOf(painter->device());
    // Writing pixels needs a clip that is one rectangle.
    if (writePixels && (!m_pPainter->hasClipping() || m_pPainter->clipRegion().rectCount() == 1))
        m_pRaster = CImageRaster::ForPainter(m_pPainter);
    if (m_pPainter->hasClipping()) {
        m_initialClip = m_pPainter->clipRegion();
        const QRect bounds = m_initialClip.boundingRect();
        SetDeviceClip(
            CRect(bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()));
    } else {
        m_initialClip = QRegion(0, 0, size.cx, size.cy);
    }

    // The higher of the two resolutions decides: 600 dpi gives a hairline of 6.25 pixels, while 96
    // dpi or less gives 0, the value IsOnePixelSolidPen and CanCapturePixels test for.
    const double dpi = std::max(GetDeviceCaps(LOGPIXELSX), GetDeviceCaps(LOGPIXELSY));
    m_dHairline = dpi > 96.0 ? dpi / 96.0 : 0.0;
}

CQtPainterDC::~CQtPainterDC()
{
    m_pPainter->restore();
}

CRect CQtPainterDC::ToDeviceRect(const CRect& rect) const
{
    CRect rc = rect;
    LPtoDP(&rc);
    // Built from locals rather than swapped in place, which would leave the
    // caller reading the rectangle before the swapped halves are stored.
    return CRect(std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
                 std::max(rc.top, rc.bottom));
}

// Returns the Qt form of the selected pen, rebuilt when style, width, colour or horizontal scale
// differs from the cached key. A rebuild also clears m_bPenApplied, so that ApplyPen sends the new
// pen to the painter, and zeroes m_dCachedPenShift, so that a null or wide pen inherits no shift
// from the one before.
const QPen& CQtPainterDC::CurrentPen() const
{
    const GdiObject& pen = *CurrentState().pen;
    const double scale = DeviceScaleX();
    if (m_bPenCached && pen.penStyle == m_nCachedPenStyle && pen.penWidth == m_nCachedPenWidth
        && pen.color == m_cachedPenColor && scale == m_dCachedPenScale)
        return m_cachedPen;
    m_bPenCached = true;
    m_bPenApplied = false;
    m_nCachedPenStyle = pen.penStyle;
    m_nCachedPenWidth = pen.penWidth;
    m_cachedPenColor = pen.color;
    m_dCachedPenScale = scale;
    m_dCachedPenShift = 0;

    if (pen.penStyle == PS_NULL) {
        m_cachedPen = QPen(Qt::NoPen);
        return m_cachedPen;
    }
    QPen qpen(ToQColor(pen.color));
    switch (pen.penStyle) {
    case PS_DOT: qpen.setStyle(Qt::DotLine); break;
    case PS_DASH: qpen.setStyle(Qt::DashLine); break;
    default: qpen.setStyle(Qt::SolidLine); break;
    }
    // At 96 dpi in MM_LOMETRIC the scale is about 0.378, so a width of 2 comes to 0.76 pixels and
    // takes the one-pixel branch, while 3 comes to 1.13 and becomes a wide round pen. At 600 dpi a
    // width of 0 is raised to the hairline of 6.25 and shifted by 3.125.
    const double width = std::max(pen.penWidth * scale, m_dHairline);
    if (width <= 1.0) {
        // One device pixel; a flat cap leaves the end point undrawn.
        qpen.setWidth(0);
        qpen.setCapStyle(Qt::FlatCap);
    } else {
        qpen.setWidthF(width);
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
        // A one-pixel line covers the pixel right of and below its points,
        // as a fill starting there does. The hairline that stands in for it
        // on a fine device covers the same band, not one centred on the
        // points: otherwise half of it shows beside a fill drawn over it
        // (a zero-width outline under the bar that starts at a release).
        if (pen.penWidth * scale < m_dHairline)
            m_dCachedPenShift = width / 2.0;
    }
    m_cachedPen = qpen;
    return m_cachedPen;
}

const QBrush& CQtPainterDC::CurrentBrush() const
{
    const GdiObject& brush = *CurrentState().brush;
    if (m_bBrushCached && brush.hollow == m_bCachedBrushHollow
        && (brush.hollow || brush.color == m_cachedBrushColor))
        return m_cachedBrush;
    m_bBrushCached = true;
    m_bCachedBrushHollow = brush.hollow;
    m_cachedBrushColor = brush.color;
    m_cachedBrush = brush.hollow ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.color));
    return m_cachedBrush;
}

// CurrentPen has to run first: it clears m_bPenApplied when the pen has changed and brings
// m_dCachedPenShift up to date, so callers read the shift after this call. The flag holds only
// while no other code leaves a different pen on the painter; DoTextOut keeps to this by setting
// its pen between save and restore.
void CQtPainterDC::ApplyPen()
{
    const QPen& pen = CurrentPen();
    if (!m_bPenApplied) {
        m_pPainter->setPen(pen);
        m_bPenApplied = true;
    }
}

bool CQtPainterDC::IsOnePixelSolidPen() const
{
    const GdiObject& pen = *CurrentState().pen;
    return pen.penStyle == PS_SOLID && m_dHairline == 0.0
        && (pen.penWidth == 0 || pen.penWidth * DeviceScaleX() <= 1.0);
}

void CQtPainterDC::DoLine(const CPoint& from, const CPoint& to)
{
    CPoint p[2] = {from, to};
    LPtoDP(p, 2);
    if (p[0] == p[1])
        return; // the only point is the end point, which is not drawn
    if (m_pRaster && IsOnePixelSolidPen()
        && m_pRaster->DrawLine(p[0].x, p[0].y, p[1].x, p[1].y, ToQRgb(CurrentState().pen->color)))
        return;
    ApplyPen();
    const double shift = m_dCachedPenShift;
    m_pPainter->drawLine(CImageRaster::OnePixelLine(p[0].x, p[0].y, p[1].x, p[1].y).translated(shift, shift));
}

void CQtPainterDC::DoPolygon(const CPoint* points, int count)
{
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i) {
        CPoint p = points[i];
        LPtoDP(&p);
        polygon.setPoint(i, p.x, p.y);
    }
    ApplyPen();
    m_pPainter->setBrush(CurrentBrush());
    m_pPainter->drawPolygon(polygon, Qt::OddEvenFill);
}

void CQtPainterDC::DoFillRect(const CRect& rect, const GdiObject& brush)
{
    const CRect rc = ToDeviceRect(rect);
    if (rc.IsRectEmpty())
        return;
    const QRect area(rc.left, rc.top, rc.Width(), rc.Height());
    if (m_pRaster)
        m_pRaster->FillRect(area, ToQRgb(brush.color));
    else
        m_pPainter->fillRect(area, ToQColor(brush.color));
}

void CQtPainterDC::DoRectangle(const CRect& rect)
{
    const CRect rc = ToDeviceRect(rect);
    if (rc.IsRectEmpty())
        return;
    ApplyPen();
    m_pPainter->setBrush(CurrentBrush());
    // The outline runs through the outer pixels: right and bottom excluded.
    const double shift = m_dCachedPenShift;
    // With a 6.25-pixel hairline and a rectangle from 0 to 100, the shift of 3.125 puts the path
    // at 3.125 to 96.875, so the stroke reaches exactly from 0 to 100.
    if (shift > 0)
        m_pPainter->drawRect(
            QRectF(rc.left + shift, rc.top + shift, rc.Width() - 2 * shift, rc.Height() - 2 * shift));
    else
        m_pPainter->drawRect(QRectF(rc.left, rc.top, rc.Width() - 1, rc.Height() - 1));
}

void CQtPainterDC::DoEllipse(const CRect& rect)
{
    const CRect rc = ToDeviceRect(rect);
    if (rc.IsRectEmpty())
        return;
    ApplyPen();
    m_pPainter->setBrush(CurrentBrush());
    m_pPainter->drawEllipse(CurveBounds(rc));
}

void CQtPainterDC::DoArc(const CRect& rect, const CPoint& start, const CPoint& end)
{
    const CRect rc = ToDeviceRect(rect);
    if (rc.IsRectEmpty())
        return;
    CPoint p[2] = {start, end};
    LPtoDP(p, 2);
    const double cx = (rc.left + rc.right) / 2.0;
    const double cy = (rc.top + rc.bottom) / 2.0;
    // Angles counter-clockwise on the device, in degrees.
    auto angleOf = [&](const CPoint& pt) { return std::atan2(cy - pt.y, pt.x - cx) * 180.0 / M_PI; };
    const double a0 = angleOf(p[0]);
    // atan2 yields -180 to 180, so the difference can be negative; adding 360 keeps the sweep
    // counter-clockwise from start to end. A start at 90 degrees and an end at 0 give -90, hence
    // 270, which Qt receives as 4320 sixteenths of a degree.
    double span = angleOf(p[1]) - a0;
    while (span <= 0)
        span += 360.0;
    if (p[0] == p[1] || span > 360.0)
        span = 360.0;
    ApplyPen();
    m_pPainter->setBrush(Qt::NoBrush);
    m_pPainter->drawArc(CurveBounds(rc), qRound(a0 * 16), qRound(span * 16));
}

QFont CQtPainterDC::MakeFont(const LOGFONT& lf) const
{
    QFont font(lf.lfFaceName.empty() ? QStringLiteral("Arial") : QString::fromStdString(lf.lfFaceName));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL, 1, 1000)));
    font.setItalic(lf.lfItalic);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);

    const double dpiY = GetDeviceCaps(LOGPIXELSY);
    double emPixels;
    if (lf.lfHeight < 0) {
        emPixels = -lf.lfHeight * DeviceScaleY();
    } else {
        const double cellPixels = lf.lfHeight > 0 ? lf.lfHeight * DeviceScaleY() : DefaultCellPixels(dpiY);
        // The em is a fixed share of the cell for a given face: measure it
        // on a large reference size.
        QFont reference = font;
        reference.setPixelSize(1000);
        const QFontMetricsF fm(reference);
        const double cell = fm.ascent() + fm.descent();
        // If ascent and descent add up to 1250 on the 1000-pixel reference, a cell of 20 pixels
        // needs an em of 16, which is 12 points at 96 dpi. A face that reports no height uses the
        // cell as the em.
        emPixels = cell > 0 ? cellPixels * 1000.0 / cell : cellPixels;
    }
    // Point sizes keep the fractional pixel size on any device.
    font.setPointSizeF(std::max(0.01, emPixels * 72.0 / dpiY));
    return font;
}

// Character widths belong to one font, so they are discarded with it. The first call also gives
// the width table its first values, so CharAdvance may be used only after this method and with the
// metrics it returns. The returned reference holds until a call finds another font or mapping mode
// and replaces the metrics object.
const QFontMetricsF& CQtPainterDC::SelectedFontMetrics(QFont* font) const
{
    const LOGFONT& lf = CurrentState().font->font;
    const int mapMode = CurrentState().mapMode;
    if (!m_bFontCached || m_nCachedMapMode != mapMode || !SameLogFont(lf, m_cachedLogFont)) {
        m_cachedFont = MakeFont(lf);
        m_pCachedMetrics = std::make_unique<QFontMetricsF>(m_cachedFont, m_pPainter->device());
        m_charAdvances.fill(-1.0);
        m_cachedLogFont = lf;
        m_nCachedMapMode = mapMode;
        m_bFontCached = true;
    }
    if (font)
        *font = m_cachedFont;
    return *m_pCachedMetrics;
}

double CQtPainterDC::CharAdvance(const QFontMetricsF& fm, char c) const
{
    // Where char is signed, 0xE9 would index -23 without the cast; with it the index is 233.
    double& advance = m_charAdvances[static_cast<unsigned char>(c)];
    if (advance < 0)
        advance = fm.horizontalAdvance(QString::fromLatin1(&c, 1));
    return advance;
}

void CQtPainterDC::DoTextOut(int x, int y, const char* text, int len)
{
    QFont font;
    const QFontMetricsF& fm = SelectedFontMetrics(&font);
    const QString str = DecodeText(text, len);
    const double width = len == 1 ? CharAdvance(fm, text[0]) : fm.horizontalAdvance(str);
    const State& s = CurrentState();

    // Offsets in text space from the reference point: u along the text,
    // baseline downward across it.
    double u = 0;
    switch (s.textAlign & TA_HORZ_MASK) {
    case TA_CENTER: u = -width / 2.0; break;
    case TA_RIGHT: u = -width; break;
    default: break;
    }
    // By default the reference point is the top of the cell, so the baseline lies one ascent below
    // it.
    double baseline = fm.ascent();
    switch (s.textAlign & TA_VERT_MASK) {
    case TA_BASELINE: baseline = 0; break;
    case TA_BOTTOM: baseline = -fm.descent(); break;
    default: break;
    }

    CPoint ref(x, y);
    LPtoDP(&ref);
    // Moving the origin to the reference point before rotating makes the text turn about that
    // point. An escapement of 900 becomes -90 for Qt, so the text runs upward.
    m_pPainter->save();
    m_pPainter->translate(ref.x, ref.y);
    // Escapement is counter-clockwise on the page; Qt turns clockwise.
    m_pPainter->rotate(-s.font->font.lfEscapement / 10.0);
    if (s.bkMode == OPAQUE)
        m_pPainter->fillRect(QRectF(u, baseline - fm.ascent(), width, fm.ascent() + fm.descent()),
                             ToQColor(s.bkColor));
    m_pPainter->setFont(font);
    m_pPainter->setPen(ToQColor(s.textColor));
    m_pPainter->drawText(QPointF(u, baseline), str);
    m_pPainter->restore();
}

// Measures in device pixels and rounds back to logical units: 20 pixels at 96 dpi in MM_LOMETRIC
// are 52.9 units, returned as 53. An empty text has width 0 but still the full font height.
CSize CQtPainterDC::DoGetTextExtent(const char* text, int len) const
{
    const QFontMetricsF& fm = SelectedFontMetrics(nullptr);
    const double width = len == 1 ? CharAdvance(fm, text[0])
        : len > 0                 ? fm.horizontalAdvance(DecodeText(text, len))
                                  : 0.0;
    const double height = fm.ascent() + fm.descent();
    return CSize(static_cast<int>(std::lround(width / DeviceScaleX())),
                 static_cast<int>(std::lround(height / DeviceScaleY())));
}

void CQtPainterDC::OnDeviceClipChanged()
{
    const CRect& rc = DeviceClip();
    // Intersecting with the starting clip keeps the drawing inside the region the painter arrived
    // with. A raster is made only where that region is a single rectangle, and two rectangles meet
    // in one, so the bounding box handed to it is the exact clip.
    const QRegion clip = m_initialClip.intersected(QRect(rc.left, rc.top, rc.Width(), rc.Height()));
    m_pPainter->setClipRegion(clip);
    if (m_pRaster)
        m_pRaster->SetClip(clip.boundingRect());
}

bool CQtPainterDC::CanCapturePixels() const
{
    return m_pRaster && m_dHairline == 0.0;
}

bool CQtPainterDC::OverwritesPixels() const
{
    // The raster exists only for such a painter; whoever holds the painter
    // may have changed its state since.
    return m_pRaster && !m_pPainter->testRenderHint(QPainter::Antialiasing) && m_pPainter->opacity() == 1.0
        && m_pPainter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

// Runs draw on a scratch image of the area's size, then records the pixels that differ from
// background; one drawn in exactly the background colour counts as not drawn. On a false return
// the layer is empty.
bool CQtPainterDC::CapturePixels(const CRect& area, COLORREF background, const std::function<void(CDC&)>& draw,
                                 CPixelLayer& layer)
{
    layer.Clear();
    if (!CanCapturePixels() || area.IsRectEmpty())
        return false;
    // The same resolution as the device, so that the layer maps alike.
    const QImage* device = static_cast<const QImage*>(m_pPainter->device());
    QImage image(area.Width(), area.Height(), QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.setDotsPerMeterX(device->dotsPerMeterX());
    image.setDotsPerMeterY(device->dotsPerMeterY());
    const QRgb blank = ToQRgb(background) | 0xFF000000u;
    image.fill(blank);
    {
        // This block must end before the image is read. Within it dc is destroyed before painter,
        // which it needs, as its destructor still calls restore on it.
        QPainter painter(&image);
        CQtPainterDC dc(&painter, IsPrinting(), true);
        // Only the mapping is carried over; draw must select the pens, brushes, fonts and colours
        // it needs.
        dc.SetMapMode(GetMapMode());
        dc.SetWindowOrg(GetWindowOrg());
        // Moves the area's corner to the image's first pixel: with the area starting at 100, a
        // viewport origin of 20 becomes -80, and what would fall on device column 130 lands on
        // column 30.
        dc.SetViewportOrg(GetViewportOrg().x - area.left, GetViewportOrg().y - area.top);
        if (!dc.CanCapturePixels())
            return false;
        draw(dc);
    }
    // Few colours are drawn: one byte per pixel holds the picture.
    std::unordered_map<QRgb, uint8_t> indexOf;
    layer.palette.assign(1, 0u);
    layer.indices.assign(static_cast<size_t>(area.Width()) * area.Height(), 0);
    uint8_t* out = layer.indices.data();
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Remembering the last colour spares a map lookup along runs of one colour. Starting from
        // blank with index 0 does no harm, because blank pixels are skipped before the comparison.
        QRgb lastColour = blank;
        uint8_t lastIndex = 0;
        for (int x = 0; x < image.width(); ++x, ++out) {
            const QRgb pixel = row[x];
            if (pixel == blank)
                continue;
            if (pixel != lastColour) {
                auto found = indexOf.find(pixel);
                if (found == indexOf.end()) {
                    // Index 0 is reserved, leaving 1 to 255 for colours. The 255th colour finds a
                    // size of 255 and takes that index; the next new one finds 256, which a byte
                    // cannot hold, and the capture is given up.
                    if (layer.palette.size() > 255) {
                        layer.Clear();
                        return false;
                    }
                    found = indexOf.emplace(pixel, static_cast<uint8_t>(layer.palette.size())).first;
                    layer.palette.push_back(pixel & 0xFFFFFFu);
                }
                lastColour = pixel;
                lastIndex = found->second;
            }
            *out = lastIndex;
        }
    }
    layer.area = area;
    return true;
}

// The layer moves by whole device pixels: captured at left 100 and laid with an offset of 15, it
// starts at 115. The caller's clip can only narrow the context's own. Without a raster nothing is
// drawn.
void CQtPainterDC::PutPixels(const CPixelLayer& layer, const CPoint& offset, const CRect& clip)
{
    if (!m_pRaster || layer.IsEmpty())
        return;
    const CRect& device = DeviceClip();
    const QRect limit = QRect(clip.left, clip.top, clip.Width(), clip.Height())
                            .intersected(QRect(device.left, device.top, device.Width(), device.Height()));
    m_pRaster->PutIndexed(layer.indices.data(), layer.area.Width(), layer.area.Height(), layer.palette.data(),
                          static_cast<int>(layer.palette.size()),
                          QPoint(layer.area.left + offset.x, layer.area.top + offset.y), limit);
}
