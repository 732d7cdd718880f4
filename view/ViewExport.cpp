#include "view/ViewExport.h"

#include "export/ChartExport.h"
#include "export/SaveThrough.h"
#include "view/ChronalisWnd.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace {

// The chart's drawing state belongs to the window's paints: an export at
// another zoom gives it back as it found it.
class KeepDrawingState {
public:
    explicit KeepDrawingState(CScheduleChart& chart)
        : m_chart(chart), m_pDC(chart.m_paint.m_pDC), m_nZoom(chart.m_paint.m_nDrawZoom),
          m_ptOrigin(chart.m_paint.m_ptDrawOrigin), m_clip(chart.m_paint.m_ClipRegion)
    {}
    ~KeepDrawingState()
    {
        m_chart.m_paint.m_pDC = m_pDC;
        m_chart.m_paint.m_nDrawZoom = m_nZoom;
        m_chart.m_paint.m_ptDrawOrigin = m_ptOrigin;
        m_chart.m_paint.m_ClipRegion = m_clip;
    }
    KeepDrawingState(const KeepDrawingState&) = delete;
    KeepDrawingState& operator=(const KeepDrawingState&) = delete;

private:
    CScheduleChart& m_chart;
    CDC* m_pDC;
    int m_nZoom;
    CPoint m_ptOrigin;
    CClipRegion m_clip;
};

bool IsScheduled(const ChronalisWnd& wnd)
{
    const int p = wnd.m_Chart.m_nCurPlot;
    return p >= 0 && p < ChronalisWnd::MAX_PROCESSORS && wnd.m_bScheduled[p] == 1;
}

bool SaveViewPng(ChronalisWnd& wnd, const QString& path, const QSize& size, QString* error)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(Qt::white);
    QPainter painter(&image);
    wnd.RenderViewport(painter);
    painter.end();
    return SavePng(image, path, error);
}

bool SaveViewSvg(ChronalisWnd& wnd, const QString& path, const QSize& size, QString* error)
{
    return SaveThrough(
        path,
        [&](QIODevice& device) {
            QSvgGenerator generator;
            generator.setOutputDevice(&device);
            generator.setResolution(CScrollView::ScreenDpiX());
            generator.setSize(size);
            generator.setViewBox(QRect(QPoint(0, 0), size));
            generator.setTitle("Chronalis schedule");
            QPainter painter;
            if (!painter.begin(&generator))
                return false;
            wnd.RenderViewport(painter);
            return painter.end();
        },
        error);
}

bool SaveViewPdf(ChronalisWnd& wnd, const QString& path, const QSize& size, QString* error,
                 const PdfDocumentInfo& info)
{
    return SaveThrough(
        path,
        [&](QIODevice& device) {
            // One page the size of the viewport, one PDF unit per screen pixel.
            const int dpi = CScrollView::ScreenDpiX();
            return WritePdfWithInfo(
                device, info,
                [&](QPdfWriter& writer) {
                    const QSizeF pageMM(size.width() * 25.4 / dpi, size.height() * 25.4 / dpi);
                    writer.setPageLayout(QPageLayout(QPageSize(pageMM, QPageSize::Millimeter), QPageLayout::Portrait,
                                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
                    writer.setResolution(dpi);
                },
                [&](QPdfWriter& writer) {
                    QPainter painter;
                    if (!painter.begin(&writer))
                        return false;
                    wnd.RenderViewport(painter);
                    return painter.end();
                });
        },
        error);
}

} // namespace

ExportFormat ExportFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return ExportFormat::Png;
    if (suffix == QLatin1String("svg"))
        return ExportFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return ExportFormat::Pdf;
    return ExportFormat::Unknown;
}

bool ExportPage(ChronalisWnd& wnd, const QString& path, QString* error, const PdfDocumentInfo& info)
{
    const bool scheduled = IsScheduled(wnd);
    bool ok = false;
    const KeepDrawingState keep(wnd.m_Chart);
    switch (ExportFormatOf(path)) {
    case ExportFormat::Png: ok = ExportChartPng(wnd.m_Chart, path, 96, scheduled, error); break;
    case ExportFormat::Svg: ok = ExportChartSvg(wnd.m_Chart, path, scheduled, error); break;
    case ExportFormat::Pdf: ok = ExportChartPdf(wnd.m_Chart, path, scheduled, error, info); break;
    case ExportFormat::Unknown: return false;
    }
    // The export drew the chart at actual size; the window's next paint
    // prepares the chart for the screen again.
    wnd.Invalidate(true);
    return ok;
}

bool ExportView(ChronalisWnd& wnd, const QString& path, QString* error, const PdfDocumentInfo& info)
{
    const QSize size = wnd.viewport()->size();
    if (size.isEmpty())
        return false;
    bool ok = false;
    switch (ExportFormatOf(path)) {
    case ExportFormat::Png: ok = SaveViewPng(wnd, path, size, error); break;
    case ExportFormat::Svg: ok = SaveViewSvg(wnd, path, size, error); break;
    case ExportFormat::Pdf: ok = SaveViewPdf(wnd, path, size, error, info); break;
    case ExportFormat::Unknown: return false;
    }
    wnd.Invalidate(true);
    return ok;
}
