/*
 * Renders a chart's page at actual size into a raster image, a PDF page or an SVG drawing. All
 * three go through PaintPage and differ there only in the painter's device and its dpi. The file
 * exports do their writing in a callback run by SaveThrough, so a false from the callback makes
 * the export fail. The PDF is first built in memory, because its document information is appended
 * to the finished bytes.
 */
#include "export/ChartExport.h"

#include "chart/ChartPainter.h"
#include "chart/ScheduleChart.h"
#include "export/SaveThrough.h"
#include "platform/MulDiv.h"
#include "platform/QtPainterDC.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>

namespace {

constexpr int kActualSize = 1000;  // zoom per mille
constexpr int kUnitsPerInch = 254; // MM_LOMETRIC

// Logical units of one device pixel at dpi, at least one, so that the clip
// region reaches past the page's edges.
int PixelSizeAt(int dpi)
{
    // At 96 dpi, 254 / 96 rounds to 3 units; at the PDF's 1200 dpi it rounds to 0, which max
    // raises to 1.
    return std::max(1, MulDiv(1, kUnitsPerInch, dpi));
}

// Runs the paint sequence on a painter whose device's top-left corner is the
// page's top-left corner.
void PaintPage(CScheduleChart& chart, QPainter& painter, int dpi, bool scheduled)
{
    CQtPainterDC dc(&painter, true);
    RenderChartPage(chart, dc, kActualSize, PixelSizeAt(dpi), scheduled);
}

} // namespace

QImage RenderChartImage(CScheduleChart& chart, int dpi, bool scheduled)
{
    if (dpi < 1)
        dpi = 96;
    // 2960 units at 96 dpi are 1118.7 pixels, rounded to 1119.
    const int width = MulDiv(chart.m_sizePage.cx, dpi, kUnitsPerInch);
    const int height = MulDiv(chart.m_sizePage.cy, dpi, kUnitsPerInch);
    QImage image(width, height, QImage::Format_RGB32);
    // QImage is null when a side is zero or the memory cannot be had. No painter can begin on it,
    // so callers must test for it.
    if (image.isNull())
        return image;
    // A metre is 10000 units, so 96 dpi is stored as 3780 dots per metre.
    const int dotsPerMeter = MulDiv(dpi, 10000, kUnitsPerInch);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(chart, painter, dpi, scheduled);
    painter.end();
    return image;
}

bool ExportChartPng(CScheduleChart& chart, const QString& path, int dpi, bool scheduled, QString* error)
{
    const QImage image = RenderChartImage(chart, dpi, scheduled);
    if (image.isNull()) {
        if (error)
            *error = ImageTooLargeText(chart, dpi);
        return false;
    }
    return SavePng(image, path, error);
}

bool SavePng(const QImage& image, const QString& path, QString* error)
{
    return SaveThrough(
        path, [&](QIODevice& device) { return image.save(&device, "PNG"); }, error);
}

bool WritePdfWithInfo(QIODevice& device, const PdfDocumentInfo& info, const std::function<void(QPdfWriter&)>& setUp,
                      const std::function<bool(QPdfWriter&)>& draw)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only in this block, so it is done with the buffer before the bytes are
        // read. setUp comes before draw because page and resolution must be settled when the
        // painter begins. A failed draw leaves device untouched.
        QPdfWriter writer(&buffer);
        writer.setTitle(info.title);
        writer.setCreator(PdfCreator());
        setUp(writer);
        if (!draw(writer))
            return false;
    }
    const QByteArray pdf = WithDocumentInfo(buffer.data(), info);
    // A short count is a failure. SaveThrough's device accepts every byte even after an error and
    // reports that itself once the callback has returned.
    return device.write(pdf) == pdf.size();
}

bool ExportChartPdf(CScheduleChart& chart, const QString& path, bool scheduled, QString* error,
                    const PdfDocumentInfo& info)
{
    return SaveThrough(
        path,
        [&](QIODevice& device) {
            return WritePdfWithInfo(
                device, info,
                [&](QPdfWriter& writer) {
                    const QSizeF pageMM(chart.m_sizePage.cx / 10.0, chart.m_sizePage.cy / 10.0);
                    // Portrait keeps width and height as given, although the page is wider than
                    // tall; Landscape would swap them. Zero margins put the painter's origin on
                    // the page corner, as PaintPage needs.
                    writer.setPageLayout(QPageLayout(QPageSize(pageMM, QPageSize::Millimeter), QPageLayout::Portrait,
                                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
                    writer.setResolution(1200);
                },
                [&](QPdfWriter& writer) {
                    QPainter painter;
                    if (!painter.begin(&writer))
                        return false;
                    PaintPage(chart, painter, writer.resolution(), scheduled);
                    return painter.end();
                });
        },
        error);
}

bool ExportChartSvg(CScheduleChart& chart, const QString& path, bool scheduled, QString* error)
{
    return SaveThrough(
        path,
        [&](QIODevice& device) {
            // At 254 dpi one SVG pixel is one chart unit at actual size.
            QSvgGenerator generator;
            generator.setOutputDevice(&device);
            generator.setResolution(kUnitsPerInch);
            generator.setSize(QSize(chart.m_sizePage.cx, chart.m_sizePage.cy));
            generator.setViewBox(QRect(0, 0, chart.m_sizePage.cx, chart.m_sizePage.cy));
            generator.setTitle("Chronalis schedule");
            QPainter painter;
            if (!painter.begin(&generator))
                return false;
            PaintPage(chart, painter, kUnitsPerInch, scheduled);
            // Ending the painter completes the drawing, so it must happen while the device is
            // still open.
            return painter.end();
        },
        error);
}

QString ImageTooLargeText(const CScheduleChart& chart, int dpi)
{
    // The 64-bit type keeps the byte count from overflowing an int. RGB32 takes four bytes a
    // pixel, and adding 999999 rounds up: 1119 x 794 pixels are 3553944 bytes, shown as 4 MB.
    const long long width = MulDiv(chart.m_sizePage.cx, dpi, kUnitsPerInch);
    const long long height = MulDiv(chart.m_sizePage.cy, dpi, kUnitsPerInch);
    return QStringLiteral("not enough memory for an image of %1 x %2 pixels (%3 MB) at %4 dpi")
        .arg(width)
        .arg(height)
        .arg((width * height * 4 + 999999) / 1000000)
        .arg(dpi);
}
