// Saving the chart from the window: the whole page at actual size (as the
// export tool draws it) or what the window shows now. The format follows
// the file name's extension: .png, .svg or .pdf, in any letter case.
#pragma once

#include "export/PdfInfo.h"

#include <QString>

class ChronalisWnd;

enum class ExportFormat { Png, Svg, Pdf, Unknown };

ExportFormat ExportFormatOf(const QString& path);

// The whole page of the processor shown, at actual size. False when the
// format is unknown or the file cannot be written, with why in *error when
// given; a failed write leaves what the file held before. info: a PDF's
// title and subject.
bool ExportPage(ChronalisWnd& wnd, const QString& path, QString* error = nullptr,
                const PdfDocumentInfo& info = PdfDocumentInfo());

// The viewport as it is now, its size in screen pixels (96 per inch in SVG
// and PDF), vectors kept in SVG and PDF. False as ExportPage.
bool ExportView(ChronalisWnd& wnd, const QString& path, QString* error = nullptr,
                const PdfDocumentInfo& info = PdfDocumentInfo());
