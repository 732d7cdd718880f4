// Measuring: Shift+drag or M and two clicks set two markers; the span is
// shaded and labelled with its length and both times; Escape clears. The
// markers are times, so they stay through zoom and scroll, and they are
// never part of what is printed or saved.
#include "TimeReadingSupport.h"

#include "view/ChartOverlay.h"
#include "view/MeasureMarkers.h"
#include "view/TimeCursor.h"
#include "view/ViewCentre.h"
#include "view/ViewExport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<ChronalisWnd> MeasuringWindow()
{
    auto wnd = MakeWindow(1200, 700, true);
    wnd->ZoomFitPage();
    QApplication::processEvents();
    return wnd;
}

void ShiftDrag(ChronalisWnd& wnd, QPoint from, QPoint to)
{
    SendMouseWith(wnd, QEvent::MouseButtonPress, Qt::LeftButton, from, Qt::LeftButton, Qt::ShiftModifier);
    SendMouseWith(wnd, QEvent::MouseMove, Qt::NoButton, (from + to) / 2, Qt::LeftButton, Qt::ShiftModifier);
    SendMouseWith(wnd, QEvent::MouseMove, Qt::NoButton, to, Qt::LeftButton, Qt::ShiftModifier);
    SendMouseWith(wnd, QEvent::MouseButtonRelease, Qt::LeftButton, to, Qt::NoButton, Qt::ShiftModifier);
}

void ClickToMeasure(ChronalisWnd& wnd, QPoint at)
{
    Press(wnd, at);
    Release(wnd, at);
}

// Marker-coloured pixels in the column where the window now shows time.
int MarkerPixelsAt(ChronalisWnd& wnd, double time)
{
    QApplication::processEvents();
    return ColourInColumn(SeenOverViewport(wnd), ColumnOfTime(wnd, time), CMeasureMarkers::LineColor().rgb());
}

QString ExportedViewOf(ChronalisWnd& wnd, const QString& path)
{
    QString error;
    return ExportView(wnd, path, &error) ? QString() : error;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(MeasureMarkers, ShiftDragSetsTwoMarkersInEitherMouseMode)
{
    for (const bool panMode : {true, false}) {
        auto wnd = MeasuringWindow();
        if (!panMode)
            RightClick(*wnd);
        ASSERT_EQ(wnd->m_bPanMode, panMode);
        const int zoom = wnd->m_nZoom;
        const CPoint centre = wnd->GetLogicalCenter();
        const int row = PlotMiddleRow(*wnd);
        // Dragged right to left: the earlier time comes first all the same.
        ShiftDrag(*wnd, QPoint(ColumnOfTime(*wnd, 7.5), row), QPoint(ColumnOfTime(*wnd, 5), row));
        ASSERT_EQ(wnd->m_pMarkers->Count(), 2) << panMode;
        EXPECT_EQ(wnd->m_pMarkers->First(), 5);
        EXPECT_EQ(wnd->m_pMarkers->Second(), 7.5);
        EXPECT_EQ(wnd->m_pMarkers->Label().toStdString(), "\u0394t = 2.5 (5 to 7.5)");
        // The drag measured; it neither panned nor zoomed.
        EXPECT_FALSE(wnd->IsTracking());
        EXPECT_EQ(wnd->m_nZoom, zoom);
        EXPECT_EQ(wnd->GetLogicalCenter(), centre);
    }
}

TEST(MeasureMarkers, MAndTwoClicks)
{
    auto wnd = MeasuringWindow();
    const CPoint centre = wnd->GetLogicalCenter();
    const int row = PlotMiddleRow(*wnd);
    EXPECT_TRUE(wnd->OnViewKey(Qt::Key_M, Qt::NoModifier));
    EXPECT_TRUE(wnd->m_pMarkers->IsArmed());
    ClickToMeasure(*wnd, QPoint(ColumnOfTime(*wnd, 12), row));
    EXPECT_EQ(wnd->m_pMarkers->Count(), 1);
    EXPECT_GT(MarkerPixelsAt(*wnd, 12), 100); // the first marker shows at once
    ClickToMeasure(*wnd, QPoint(ColumnOfTime(*wnd, 3), row));
    ASSERT_EQ(wnd->m_pMarkers->Count(), 2);
    EXPECT_FALSE(wnd->m_pMarkers->IsArmed());
    EXPECT_EQ(wnd->m_pMarkers->Label().toStdString(), "\u0394t = 9 (3 to 12)");
    EXPECT_EQ(wnd->GetLogicalCenter(), centre); // the clicks did not pan
    // The next click is the mouse mode's again.
    ClickToMeasure(*wnd, QPoint(ColumnOfTime(*wnd, 15), row));
    EXPECT_EQ(wnd->m_pMarkers->Label().toStdString(), "\u0394t = 9 (3 to 12)");
}

TEST(MeasureMarkers, MAgainGivesUpTheClicks)
{
    auto wnd = MeasuringWindow();
    PressKey(*wnd, Qt::Key_M);
    ClickToMeasure(*wnd, QPoint(ColumnOfTime(*wnd, 4), PlotMiddleRow(*wnd)));
    PressKey(*wnd, Qt::Key_M);
    EXPECT_FALSE(wnd->m_pMarkers->IsArmed());
    EXPECT_EQ(wnd->m_pMarkers->Count(), 0);
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_M, Qt::ControlModifier));
}

TEST(MeasureMarkers, EscapeClearsAndIsOnlyTakenWhenThereIsSomethingToClear)
{
    auto wnd = MeasuringWindow();
    // Without markers Escape is the dialog's (it closes the program).
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_Escape, Qt::NoModifier));
    const int row = PlotMiddleRow(*wnd);
    ShiftDrag(*wnd, QPoint(ColumnOfTime(*wnd, 2), row), QPoint(ColumnOfTime(*wnd, 9), row));
    ASSERT_EQ(wnd->m_pMarkers->Count(), 2);
    ASSERT_GT(MarkerPixelsAt(*wnd, 2), 100);
    EXPECT_TRUE(wnd->OnViewKey(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(wnd->m_pMarkers->Count(), 0);
    EXPECT_TRUE(wnd->m_pMarkers->Label().isEmpty());
    EXPECT_EQ(MarkerPixelsAt(*wnd, 2), 0);
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_Escape, Qt::NoModifier));
}

TEST(MeasureMarkers, TheSpanIsShadedAndLabelled)
{
    auto wnd = MeasuringWindow();
    const QImage chart = ChartPictureOnly(*wnd);
    const int row = PlotMiddleRow(*wnd);
    const int a = ColumnOfTime(*wnd, 5), b = ColumnOfTime(*wnd, 10);
    ShiftDrag(*wnd, QPoint(a, row), QPoint(b, row));
    QApplication::processEvents();
    const QImage seen = SeenOverViewport(*wnd);
    // Inside the span every pixel of the plot is tinted; outside none is.
    const int inside = (a + b) / 2, outside = b + 20;
    int tinted = 0, untouched = 0;
    const QRect label = wnd->m_pMarkers->LabelBox(PixelsNow(*wnd), wnd->viewport()->rect());
    for (int y = label.bottom() + 2; y < static_cast<int>(PixelsNow(*wnd).PlotRect().bottom()) - 2; ++y) {
        tinted += seen.pixel(inside, y) != chart.pixel(inside, y);
        untouched += seen.pixel(outside, y) == chart.pixel(outside, y);
    }
    const int rows = static_cast<int>(PixelsNow(*wnd).PlotRect().bottom()) - 4 - label.bottom();
    EXPECT_EQ(tinted, rows);
    EXPECT_EQ(untouched, rows);
    // The label lies over the middle of the span at the top of the plot.
    EXPECT_NEAR(label.center().x(), inside, 1);
    EXPECT_NEAR(label.top(), PixelsNow(*wnd).PlotRect().top(), 3);
    int dark = 0;
    for (int y = label.top() + 1; y < label.bottom(); ++y)
        for (int x = label.left() + 1; x < label.right(); ++x)
            dark += qGray(seen.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
}

TEST(MeasureMarkers, StayOnTheirTimesThroughZoomAndScroll)
{
    auto wnd = MeasuringWindow();
    const int row = PlotMiddleRow(*wnd);
    ShiftDrag(*wnd, QPoint(ColumnOfTime(*wnd, 8), row), QPoint(ColumnOfTime(*wnd, 9), row));
    const QString label = wnd->m_pMarkers->Label();
    ASSERT_EQ(label.toStdString(), "\u0394t = 1 (8 to 9)");
    const int before = ColumnOfTime(*wnd, 8);
    for (int i = 0; i < 4; ++i)
        wnd->ZoomIn();
    ASSERT_TRUE(CentreViewOn(*wnd, true, 8.5, -1));
    EXPECT_NE(ColumnOfTime(*wnd, 8), before);
    EXPECT_GT(MarkerPixelsAt(*wnd, 8), 100);
    EXPECT_GT(MarkerPixelsAt(*wnd, 9), 100);
    wnd->PanBy(-60, 0);
    QApplication::processEvents();
    EXPECT_GT(MarkerPixelsAt(*wnd, 8), 100);
    EXPECT_GT(MarkerPixelsAt(*wnd, 9), 100);
    EXPECT_EQ(wnd->m_pMarkers->Label(), label);
    EXPECT_EQ(wnd->m_pMarkers->First(), 8);
    EXPECT_EQ(wnd->m_pMarkers->Second(), 9);
}

TEST(MeasureMarkers, SavedViewsAndPagesNeverShowTheCursorOrTheMarkers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto wnd = MeasuringWindow();
    const QString plainView = dir.filePath("plain.png"), plainPage = dir.filePath("plain-page.png");
    const QString plainSvg = dir.filePath("plain.svg");
    ASSERT_EQ(ExportedViewOf(*wnd, plainView), QString());
    ASSERT_EQ(ExportedViewOf(*wnd, plainSvg), QString());
    ASSERT_TRUE(ExportPage(*wnd, plainPage));

    const int row = PlotMiddleRow(*wnd);
    ShiftDrag(*wnd, QPoint(ColumnOfTime(*wnd, 4), row), QPoint(ColumnOfTime(*wnd, 11), row));
    HoverOverViewport(*wnd, QPoint(ColumnOfTime(*wnd, 6), row));
    QApplication::processEvents();
    ASSERT_TRUE(wnd->m_pTimeCursor->Current().shown);
    ASSERT_EQ(wnd->m_pMarkers->Count(), 2);
    // On screen they show...
    EXPECT_FALSE(SeenOverViewport(*wnd) == QImage(plainView).convertToFormat(QImage::Format_RGB32));

    const QString markedView = dir.filePath("marked.png"), markedPage = dir.filePath("marked-page.png");
    const QString markedSvg = dir.filePath("marked.svg");
    ASSERT_EQ(ExportedViewOf(*wnd, markedView), QString());
    ASSERT_EQ(ExportedViewOf(*wnd, markedSvg), QString());
    ASSERT_TRUE(ExportPage(*wnd, markedPage));
    // ...and what is saved is the chart alone.
    const QImage viewWithout = QImage(plainView).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(QImage(markedView).convertToFormat(QImage::Format_RGB32) == viewWithout);
    EXPECT_TRUE(QImage(markedPage).convertToFormat(QImage::Format_RGB32)
                == QImage(plainPage).convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(ChartPictureOnly(*wnd) == viewWithout);
    EXPECT_EQ(FileBytes(markedSvg), FileBytes(plainSvg));
    EXPECT_FALSE(FileBytes(plainSvg).isEmpty());
}
