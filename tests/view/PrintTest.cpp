// Printing the chart at actual size through Qt's print support, into a PDF
// file, checked with poppler's pdfinfo and pdftoppm when they are installed.
#include "WindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

bool HaveTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Prints the window on an A4 landscape PDF page.
bool PrintToPdf(ChronalisWnd& wnd, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    CScrollView::SetDefaultPage(printer);
    return wnd.PrintTo(printer);
}

// Columns of a grey image in which at least minRun pixels of a row band are dark.
std::vector<int> DarkColumns(const QImage& image, int top, int bottom, int minRun)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
        if (dark >= minRun)
            columns.push_back(x);
    }
    return columns;
}

} // namespace

TEST(Printing, PdfPageIsA4LandscapeWithTheChartAtActualSize)
{
    if (!HaveTool("pdfinfo") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("chart.pdf");

    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(3000); // printing ignores the zoom of the screen
    ASSERT_TRUE(PrintToPdf(*wnd, pdf));
    // The window's own state is untouched by printing.
    EXPECT_EQ(wnd->m_nZoom, 3000);

    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size: +84[12]\\.?[0-9]* x 595\\.?[0-9]* pts \\(A4\\)")))
        << info.toStdString();

    // At 254 dpi one pixel is 0.1 mm: one chart unit.
    const QString prefix = dir.filePath("page");
    RunTool("pdftoppm", {"-r", "254", "-gray", "-singlefile", pdf, prefix});
    QImage page(prefix + ".pgm");
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 2970, 2);
    EXPECT_NEAR(page.height(), 2100, 2);

    // Long vertical lines across the middle of the plot area: the chart's
    // outline at 0 and 2960 units from the page's left edge and the plot's
    // right edge at 2405 (the right margin with the legend, 1.5 x 370). The
    // time axis starts at 370 (the left margin, an eighth of 2960), where
    // the plot's edge is dotted and Control's first bar begins.
    const std::vector<int> columns = DarkColumns(page, 900, 1100, 180);
    ASSERT_GE(columns.size(), 2u);
    auto near = [&](int x) {
        for (int c : columns)
            if (std::abs(c - x) <= 3)
                return true;
        return false;
    };
    EXPECT_TRUE(near(0)) << "left edge of the chart";
    int barStart = 10;
    while (barStart < page.width() && qGray(page.pixel(barStart, 1000)) > 250)
        ++barStart;
    EXPECT_NEAR(barStart, 370, 3) << "left plot edge";
    EXPECT_TRUE(near(2405)) << "right plot edge";
    EXPECT_TRUE(near(2960)) << "right edge of the chart";
    // Nothing is drawn beyond the chart's 296 mm.
    EXPECT_FALSE(near(2966));
}
