// The key J in the plot window: the jobs-only view on and off, painted on
// screen and in what the window saves of its view, never in printing or in
// the whole page.
#include "WindowTestSupport.h"

#include "platform/RecordingDC.h"
#include "view/ViewExport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr QRgb kYellowPixel = 0xFFFFFF00u;

int YellowOf(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == kYellowPixel;
    return count;
}

QImage ScreenOf(ChronalisWnd& wnd)
{
    return wnd.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The yellow fills a recording of the window's draw on dc receives.
int YellowFills(ChronalisWnd& wnd, CRecordingDC& dc)
{
    wnd.OnDraw(&dc);
    int fills = 0;
    for (const DrawCall& c : dc.m_calls)
        fills += c.kind == DrawCall::FillRect && c.brush.color == RGB(255, 255, 0);
    return fills;
}

} // namespace

TEST(JobsOnlyWindow, JSwitchesTheViewAndTheScreenFollows)
{
    auto wnd = MakeWindow(1200, 700, true);
    wnd->ZoomFitPage();
    QApplication::processEvents();
    // The first screen shows every stretch of higher-priority work.
    ASSERT_FALSE(wnd->IsJobsOnly());
    const QImage full = ScreenOf(*wnd);

    PressKey(*wnd, Qt::Key_J);
    EXPECT_TRUE(wnd->IsJobsOnly());
    QApplication::processEvents();
    const QImage jobs = ScreenOf(*wnd);
    EXPECT_GT(YellowOf(jobs), 0);              // Logger's and Telemetry's stretches within their jobs
    EXPECT_LT(YellowOf(jobs), YellowOf(full)); // Control's 5-6, 10-11 and 15-16, Logger's 8-10 and 15-18

    // Only the yellow went: every other pixel is the full view's.
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            if (full.pixel(x, y) != kYellowPixel) {
                ASSERT_EQ(jobs.pixel(x, y), full.pixel(x, y)) << x << "," << y;
            }
        }
    }

    PressKey(*wnd, Qt::Key_J, Qt::ShiftModifier); // a capital J as well
    EXPECT_FALSE(wnd->IsJobsOnly());
    QApplication::processEvents();
    EXPECT_TRUE(ScreenOf(*wnd) == full);
}

TEST(JobsOnlyWindow, JWithCtrlOrAltIsNotTheKey)
{
    auto wnd = MakeWindow(800, 600, true);
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_J, Qt::ControlModifier));
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_J, Qt::AltModifier));
    EXPECT_FALSE(wnd->IsJobsOnly());
    EXPECT_TRUE(wnd->OnViewKey(Qt::Key_J, Qt::NoModifier));
    EXPECT_TRUE(wnd->IsJobsOnly());
}

TEST(JobsOnlyWindow, PrintingDrawsEveryStretch)
{
    // What the print job draws: the window's draw on a printer's context.
    auto wnd = MakeWindow(800, 600, true);
    CRecordingDC fullPrint(CSize(7016, 4961), 600, 600, true);
    const int full = YellowFills(*wnd, fullPrint);
    wnd->SetJobsOnly(true);
    CRecordingDC jobsPrint(CSize(7016, 4961), 600, 600, true);
    EXPECT_EQ(YellowFills(*wnd, jobsPrint), full);
    EXPECT_EQ(jobsPrint.m_calls.size(), fullPrint.m_calls.size());
    // On screen the same window leaves stretches out.
    CRecordingDC screen(CSize(800, 600));
    EXPECT_LT(YellowFills(*wnd, screen), full);
    EXPECT_EQ(full, 4 + 7 + 10); // Control's, Logger's and Telemetry's stretches within the horizon
}

TEST(JobsOnlyWindow, TheWholePageIsTheSameWithTheViewOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto wnd = MakeWindow(800, 600, true);
    const QString fullPath = dir.filePath("full.png"), jobsPath = dir.filePath("jobs.png");
    ASSERT_TRUE(ExportPage(*wnd, fullPath));
    wnd->SetJobsOnly(true);
    wnd->viewport()->repaint(); // the window's paint takes the view on
    ASSERT_TRUE(ExportPage(*wnd, jobsPath));
    const QImage full = QImage(fullPath).convertToFormat(QImage::Format_RGB32);
    const QImage jobs = QImage(jobsPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(full.isNull());
    EXPECT_TRUE(jobs == full);
    EXPECT_GT(YellowOf(full), 0);
    // The window itself still shows its view afterwards.
    EXPECT_TRUE(wnd->IsJobsOnly());
}

TEST(JobsOnlyWindow, SavingTheViewTakesTheViewOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto wnd = MakeWindow(900, 500, true);
    wnd->ZoomFitPage();
    const QString fullPath = dir.filePath("full.png"), jobsPath = dir.filePath("jobs.png");
    ASSERT_TRUE(ExportView(*wnd, fullPath));
    wnd->SetJobsOnly(true);
    QApplication::processEvents();
    ASSERT_TRUE(ExportView(*wnd, jobsPath));
    const QImage full = QImage(fullPath).convertToFormat(QImage::Format_RGB32);
    const QImage jobs = QImage(jobsPath).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(jobs == ScreenOf(*wnd));
    EXPECT_GT(YellowOf(jobs), 0);
    EXPECT_LT(YellowOf(jobs), YellowOf(full));
}
