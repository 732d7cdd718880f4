// Ctrl+Shift+P: the print preview shows exactly the pages Ctrl+P prints,
// drawn by the same page function, at actual size.
#include "WindowTestSupport.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QShortcut>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Draws the PDF at 40 dpi into stem + ".png" and loads it. With -singlefile pdftoppm adds no page
// number to the name, so the path is known beforehand. A tool that does not start, times out or
// exits with an error gives a null image.
QImage RenderPreviewPdf(const QString& pdf, const QString& stem)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                   pdf, stem});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    return QImage(stem + QStringLiteral(".png"));
}

// Takes the number from pdfinfo's "Pages:" line: skips the six characters of the label, cuts at
// the line's end and trims the padding. Gives -1 when the label is absent, as when the tool did
// not run.
int PdfPageCount(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(60000);
    const QString info = QString::fromLocal8Bit(process.readAllStandardOutput());
    const int at = info.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? -1 : info.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

} // namespace

TEST(PrintPreview, ShowsThePagesCtrlPPrintsAtActualSize)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(2500); // neither printing nor its preview takes the screen's zoom

    // The key is there, window-wide like Ctrl+P.
    bool haveKey = false;
    for (const QShortcut* s : wnd->findChildren<QShortcut*>())
        haveKey = haveKey
            || (s->key() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P) && s->context() == Qt::WindowShortcut);
    EXPECT_TRUE(haveKey);

    QPrinter printer(QPrinter::HighResolution);
    std::unique_ptr<QPrintPreviewDialog> dialog(wnd->CreatePrintPreview(printer));
    ASSERT_NE(dialog, nullptr);
    auto* preview = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    int requests = 0;
    // Connected before show(), because the dialog asks for its pages once it is shown.
    QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, [&requests] { ++requests; });
    dialog->show();
    QApplication::processEvents();
    EXPECT_GE(requests, 1);
    EXPECT_EQ(preview->pageCount(), 1);
    EXPECT_EQ(preview->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_DOUBLE_EQ(preview->zoomFactor(), 1.0);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // What the preview's request draws, sent to a PDF, is what Ctrl+P prints.
    QTemporaryDir dir;
    const QString previewed = dir.filePath(QStringLiteral("previewed.pdf"));
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(previewed);
        // Both PDFs get the same default page, so a difference between them comes from the drawing
        // and not from the page setup.
        CScrollView::SetDefaultPage(pdf);
        // Emitting the signal by hand runs the dialog's own connected page drawing on the PDF
        // printer. It also raises requests, which has been checked by now.
        emit dialog->paintRequested(&pdf);
    }
    {
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(printed);
        CScrollView::SetDefaultPage(pdf);
        ASSERT_TRUE(wnd->PrintTo(pdf));
    }
    EXPECT_EQ(PdfPageCount(previewed), PdfPageCount(printed));
    // Two failed pdfinfo runs would both give -1 and pass as equal; this check rules that out.
    EXPECT_EQ(PdfPageCount(printed), 1);
    // Each PDF gets its own stem, so the second picture does not overwrite the first.
    const QImage a = RenderPreviewPdf(previewed, dir.filePath(QStringLiteral("a")));
    const QImage b = RenderPreviewPdf(printed, dir.filePath(QStringLiteral("b")));
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_TRUE(a == b) << "the previewed page differs from the printed one";
    EXPECT_EQ(wnd->m_nZoom, 2500);
}
