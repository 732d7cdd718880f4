// One picture in every back end: the PDF (rendered by pdftoppm) and the SVG
// (rendered by QSvgRenderer) at actual size and 96 dpi show what the PNG
// shows. Fonts and edges of fills may fall a pixel apart between renderers;
// a line the PNG does not have (a zero-width outline showing beside the bar
// drawn over it) is a column of differing pixels as tall as a bar.
#include "export/ChartExport.h"

#include "chart/ScheduleChart.h"

#include "RecordingUi.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// How much darker a's pixel is than the nearest of b's 3 x 3 pixels round
// the same place, in the channel where it is darkest against each; below 0
// when some pixel of b is at least as dark in every channel. A line drawn
// half a pixel apart and anti-aliased is lighter, never darker, than the
// crisp one.
int VectorDarkerThanNear(const QImage& a, const QImage& b, int x, int y)
{
    const QRgb p = a.pixel(x, y);
    int least = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int bx = x + dx;
            const int by = y + dy;
            if (bx < 0 || by < 0 || bx >= b.width() || by >= b.height())
                continue;
            const QRgb q = b.pixel(bx, by);
            least = std::min(least, std::max({qRed(q) - qRed(p), qGreen(q) - qGreen(p), qBlue(q) - qBlue(p)}));
        }
    return least;
}

// The longest vertical run of pixels of a darker by more than threshold
// than anything near them in b, and where it starts.
struct VectorRun {
    int length = 0;
    int x = 0;
    int y = 0;
};

VectorRun LongestDarkerColumn(const QImage& a, const QImage& b, int threshold)
{
    VectorRun longest;
    for (int x = 0; x < a.width(); ++x) {
        int run = 0;
        for (int y = 0; y < a.height(); ++y) {
            run = VectorDarkerThanNear(a, b, x, y) > threshold ? run + 1 : 0;
            if (run > longest.length)
                longest = {run, x, y - run + 1};
        }
    }
    return longest;
}

QImage RenderPdfAt96(const QString& pdf, const QString& stem)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return QImage();
    QProcess process;
    // Without anti-aliasing, as the PNG is drawn.
    process.start(tool,
                  {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-aa"), QStringLiteral("no"),
                   QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf, stem});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QImage RenderSvgAt96(const QString& svg, QSize size)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
    painter.end();
    return image;
}

struct VectorSetCase {
    const char* name;
    std::function<void(CScheduleChart&)> add;
};

void AddExampleSet(CScheduleChart& chart)
{
    chart.AddTask(0, "Sensor", 4, 5, 0, 1, 0.0);
    chart.AddTask(0, "Control", 3, 8, 0, 2, 0.0);
    chart.AddTask(0, "Logger", 2, 10, 0, 3, 0.0);
    chart.AddTask(0, "Telemetry", 1, 20, 12, 5, 0.0);
}

// Thirty tasks with releases that often meet running work.
void AddThirtyTasks(CScheduleChart& chart)
{
    for (int i = 0; i < 30; ++i) {
        const std::string name = "T" + std::to_string(i + 1);
        chart.AddTask(0, name.c_str(), 30 - i, 20.0 + 4 * i, 0, 0.25 + (i % 4) * 0.25, 0.0);
    }
}

class VectorAgreement : public ::testing::TestWithParam<VectorSetCase> {};

TEST_P(VectorAgreement, PdfAndSvgShowWhatThePngShows)
{
    RecordingUi ui; // the driver's progress lines
    CScheduleChart chart;
    GetParam().add(chart);
    chart.m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD);
    chart.Schedule(0, 0.0);
    QTemporaryDir dir;
    const QImage png = RenderChartImage(chart);
    ASSERT_FALSE(png.isNull());

    const QString pdfPath = dir.filePath(QStringLiteral("chart.pdf"));
    ASSERT_TRUE(ExportChartPdf(chart, pdfPath));
    const QImage pdf = RenderPdfAt96(pdfPath, dir.filePath(QStringLiteral("pdf")));
    ASSERT_FALSE(pdf.isNull()) << "pdftoppm (poppler-utils) renders the PDF";
    ASSERT_EQ(pdf.size(), png.size());

    const QString svgPath = dir.filePath(QStringLiteral("chart.svg"));
    ASSERT_TRUE(ExportChartSvg(chart, svgPath));
    const QImage svg = RenderSvgAt96(svgPath, png.size());
    ASSERT_FALSE(svg.isNull());

    // A bar is about 70 pixels high at actual size; letters and the ends of
    // lines stay well under 12. pdftoppm draws without anti-aliasing, as the
    // PNG is drawn: either way a pixel much darker than anything near it in
    // the other picture is a difference. QSvgRenderer anti-aliases: a line
    // half a pixel apart is grey where the PNG's is black, so only a missing
    // line counts there, and anything darker than the PNG near it.
    constexpr int kLongest = 12;
    struct Comparison {
        const char* name;
        const QImage& vector;
        int extraThreshold;
        int missingThreshold;
    };
    for (const Comparison& c : {Comparison{"PDF", pdf, 96, 96}, Comparison{"SVG", svg, 96, 160}}) {
        const VectorRun extra = LongestDarkerColumn(c.vector, png, c.extraThreshold);
        EXPECT_LT(extra.length, kLongest)
            << c.name << " draws what the PNG does not at x " << extra.x << ", y " << extra.y;
        const VectorRun missing = LongestDarkerColumn(png, c.vector, c.missingThreshold);
        EXPECT_LT(missing.length, kLongest)
            << c.name << " lacks what the PNG draws at x " << missing.x << ", y " << missing.y;
    }
}

const VectorSetCase kVectorSets[] = {
    {"Example", AddExampleSet},
    {"ThirtyTasks", AddThirtyTasks},
};

INSTANTIATE_TEST_SUITE_P(Sets, VectorAgreement, ::testing::ValuesIn(kVectorSets),
                         [](const ::testing::TestParamInfo<VectorSetCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
