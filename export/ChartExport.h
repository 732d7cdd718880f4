// Export of a scheduled chart at actual size (zoom 1000, the whole page of
// m_sizePage chart units, 0.1 mm each) through the same paint sequence as the
// window: to a PNG image, a PDF page and an SVG drawing. Each draws the
// processor m_nCurPlot and returns false when the file cannot be written.
// A processor that is not scheduled gives an empty page, as in the window.
#pragma once

#include "export/PdfInfo.h"

#include <QImage>
#include <QString>

#include <functional>

class QIODevice;
class QPdfWriter;

class CScheduleChart;

// The page as an image at dpi dots per inch on white (96: 1119 x 794 pixels).
QImage RenderChartImage(CScheduleChart& chart, int dpi = 96, bool scheduled = true);

// Each writes its file through a temporary name (SaveThrough) and returns
// false, with why in *error when given, when the file could not be written.

// PNG of RenderChartImage.
bool ExportChartPng(CScheduleChart& chart, const QString& path, int dpi = 96, bool scheduled = true,
                    QString* error = nullptr);

// One PDF page of exactly the chart's page size (296 x 210 mm), chart at
// actual size: 100 chart units are 10 mm. info is the document's title and
// subject; the creator is Chronalis and its version.
bool ExportChartPdf(CScheduleChart& chart, const QString& path, bool scheduled = true, QString* error = nullptr,
                    const PdfDocumentInfo& info = PdfDocumentInfo());

// Writes a PDF through a QPdfWriter on a buffer (setUp gives it its page,
// draw its picture), then to device with info as its document information.
bool WritePdfWithInfo(QIODevice& device, const PdfDocumentInfo& info, const std::function<void(QPdfWriter&)>& setUp,
                      const std::function<bool(QPdfWriter&)>& draw);

// SVG at 254 dpi, one SVG pixel per chart unit, sized in millimetres.
bool ExportChartSvg(CScheduleChart& chart, const QString& path, bool scheduled = true, QString* error = nullptr);

// An image as a PNG file.
bool SavePng(const QImage& image, const QString& path, QString* error = nullptr);

// Why RenderChartImage gave no image at dpi: its size in pixels and bytes.
QString ImageTooLargeText(const CScheduleChart& chart, int dpi);
