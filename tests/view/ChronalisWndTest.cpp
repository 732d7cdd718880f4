// ChronalisWnd: zoom steps and limits, zoom to fit, the rubber band of zoom
// mode, panning with the hand cursor, and the preparation of every paint.
#include "RecordingUi.h"
#include "WindowTestSupport.h"

#include "platform/MulDiv.h"
#include "platform/QtPainterDC.h"
#include "platform/RecordingDC.h"

#include <QPainter>
#include <QRubberBand>
#include <QShortcut>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string TextDrawn(const CRecordingDC& dc)
{
    std::string text;
    for (const DrawCall& call : dc.m_calls)
        if (call.kind == DrawCall::Text)
            text += call.text;
    return text;
}

} // namespace

TEST(ChronalisWnd, StartsAt100PercentInPanModeWithTheLimits)
{
    ChronalisWnd wnd;
    EXPECT_EQ(wnd.m_nZoom, 1000);
    EXPECT_EQ(wnd.m_nMinZoom, 1);
    EXPECT_EQ(wnd.m_nMaxZoom, 1022611);
    EXPECT_TRUE(wnd.m_bPanMode);
    EXPECT_EQ(wnd.m_Chart.m_paint.m_nFontHeight, 0);
    for (int p = 0; p < ChronalisWnd::MAX_PROCESSORS; ++p)
        EXPECT_EQ(wnd.m_bScheduled[p], 0);
}

// ---------------------------------------------------------------------------
// Zoom steps

struct ZoomSequence {
    const char* name;
    int start;
    int direction; // +1 zoom in, -1 zoom out
    std::vector<int> expected;
};

class ChronalisWndZoomSteps : public ::testing::TestWithParam<ZoomSequence> {};

TEST_P(ChronalisWndZoomSteps, TruncatedProducts)
{
    const ZoomSequence& s = GetParam();
    RecordingUi ui;
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(s.start);
    for (int expected : s.expected) {
        if (s.direction > 0)
            wnd->ZoomIn();
        else
            wnd->ZoomOut();
        EXPECT_EQ(wnd->m_nZoom, expected);
        // The total follows the zoom.
        EXPECT_EQ(wnd->GetTotalSize(), CSize(MulDiv(2960, wnd->m_nZoom, 1000), MulDiv(2100, wnd->m_nZoom, 1000)));
    }
    EXPECT_EQ(ui.warningSounds, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChronalisWndZoomSteps,
                         ::testing::Values(ZoomSequence{"InFrom1000", 1000, +1, {1250, 1562, 1952, 2440}},
                                           ZoomSequence{"OutFrom1000", 1000, -1, {800, 640, 512, 409, 327}},
                                           // Where the product truncates back to the same factor,
                                           // one per mille more: Zoom In always zooms in.
                                           ZoomSequence{"InAt1", 1, +1, {2, 3, 4, 5, 6}},
                                           ZoomSequence{"InAt2", 2, +1, {3}}, ZoomSequence{"InAt3", 3, +1, {4}},
                                           ZoomSequence{"InAt4", 4, +1, {5, 6, 7, 8, 10}}),
                         [](const ::testing::TestParamInfo<ZoomSequence>& info) {
                             return std::string(info.param.name);
                         });

TEST(ChronalisWnd, ZoomOutAtTheMinimumIsClampedWithTheWarning)
{
    RecordingUi ui;
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(1);
    ASSERT_EQ(ui.warningSounds, 0);
    wnd->ZoomOut(); // 1 / 1.25 truncates to 0
    EXPECT_EQ(wnd->m_nZoom, 1);
    EXPECT_EQ(ui.warningSounds, 1);
    wnd->SetZoom(-50);
    EXPECT_EQ(wnd->m_nZoom, 1);
    EXPECT_EQ(ui.warningSounds, 2);
}

TEST(ChronalisWnd, ZoomBeyondTheMaximumIsClampedWithTheWarning)
{
    RecordingUi ui;
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(1022611);
    EXPECT_EQ(ui.warningSounds, 0);
    EXPECT_EQ(wnd->GetTotalSize().cy, MulDiv(2100, 1022611, 1000));
    EXPECT_TRUE(wnd->m_bBigX);
    EXPECT_TRUE(wnd->m_bBigY);
    wnd->ZoomIn();
    EXPECT_EQ(wnd->m_nZoom, 1022611);
    EXPECT_EQ(ui.warningSounds, 1);
    wnd->SetZoom(2000000);
    EXPECT_EQ(wnd->m_nZoom, 1022611);
    EXPECT_EQ(ui.warningSounds, 2);
}

TEST(ChronalisWnd, ZoomKeepsThePointAtTheCentre)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->CenterOnLogicalPoint(1200, -900);
    ASSERT_LE(Distance(wnd->GetLogicalCenter(), CPoint(1200, -900)), 3);
    wnd->SetZoom(4000);
    EXPECT_LE(Distance(wnd->GetLogicalCenter(), CPoint(4800, -3600)), 15);
    // Far beyond the clamped range: the offset carries the centre there; one
    // pixel at 100 % is 250 units at this zoom.
    wnd->SetZoom(250000);
    EXPECT_TRUE(wnd->m_bBigX);
    EXPECT_LE(Distance(wnd->GetLogicalCenter(), CPoint(300000, -225000)), 1000);
    wnd->SetZoom(1000);
    EXPECT_LE(Distance(wnd->GetLogicalCenter(), CPoint(1200, -900)), 6);
}

// ---------------------------------------------------------------------------
// Zoom to fit

TEST(ChronalisWnd, ZoomFitMakesThePageAsWideAsTheClientWithoutBars)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->ZoomFit();
    // 800 pixels are 2117 units of 0.1 mm at 96 dpi.
    EXPECT_EQ(wnd->m_nZoom, MulDiv(1000, 2117, 2960));
    EXPECT_EQ(wnd->m_nZoom, 715);
    // From another zoom the result is the same.
    wnd->SetZoom(5000);
    wnd->ZoomFit();
    EXPECT_EQ(wnd->m_nZoom, 715);
}

TEST(ChronalisWnd, ZoomFitWithTheWindowExactlyAsWideAsTheDrawingKeepsTheZoom)
{
    for (int height : {900, 600}) {
        RecordingUi ui;
        // 1119 pixels are the 2960 units of the page at 96 dpi.
        auto wnd = MakeWindow(1119, height, true);
        ASSERT_EQ(CScrollView::LPtoDP(MM_LOMETRIC, CSize(2960, 2100)).cx, 1119);
        wnd->ZoomFit();
        EXPECT_EQ(wnd->m_nZoom, 1000) << height;
        EXPECT_EQ(wnd->GetTotalSize().cx, CScrollView::DPtoLP(MM_LOMETRIC, CSize(1119, 1)).cx) << height;
        EXPECT_EQ(ui.warningSounds, 0);
    }
}

TEST(ChronalisWnd, ResetGoesBackTo100Percent)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(3333);
    wnd->m_Chart.m_paint.m_ptDrawShift = CPoint(5, 6);
    wnd->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(wnd->m_nZoom, 1000);
    EXPECT_EQ(wnd->GetTotalSize(), CSize(2960, 2100));
    EXPECT_EQ(wnd->m_Chart.m_paint.m_ptDrawShift, CPoint(0, 0));
}

// ---------------------------------------------------------------------------
// Zoom mode: the rubber band

TEST(ChronalisWnd, RightClickTogglesTheModeAndTheHandCursor)
{
    auto wnd = MakeWindow(800, 600, true);
    ASSERT_TRUE(wnd->m_bPanMode);
    QCursor cursor = wnd->viewport()->cursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(16, 15));
    EXPECT_EQ(cursor.bitmap().size(), QSize(32, 32));

    RightClick(*wnd);
    EXPECT_FALSE(wnd->m_bPanMode);
    EXPECT_EQ(wnd->viewport()->cursor().shape(), Qt::ArrowCursor);

    RightClick(*wnd);
    EXPECT_TRUE(wnd->m_bPanMode);
    EXPECT_EQ(wnd->viewport()->cursor().shape(), Qt::BitmapCursor);
}

TEST(ChronalisWnd, RubberBandZoomsTheSelectionToFillTheWindow)
{
    RecordingUi ui;
    auto wnd = MakeWindow(800, 600, true);
    RightClick(*wnd);
    ASSERT_FALSE(wnd->m_bPanMode);

    // What the band covers before the zoom: its size and its centre on the page.
    const CPoint tl = wnd->DeviceToLogical(CPoint(100, 100));
    const CPoint br = wnd->DeviceToLogical(CPoint(300, 200));
    const int selWidth = std::abs(br.x - tl.x);
    const CPoint pageCentre((tl.x + br.x) / 2, (tl.y + br.y) / 2); // zoom 1000: page units
    const int viewWidth = wnd->GetLogicalClientRect().Width();

    Press(*wnd, QPoint(100, 100));
    EXPECT_TRUE(wnd->IsTracking());
    MoveTo(*wnd, QPoint(200, 150));
    MoveTo(*wnd, QPoint(300, 200));
    Release(*wnd, QPoint(300, 200));
    EXPECT_FALSE(wnd->IsTracking());

    // A band twice as wide as high in a window that is not: the width limits.
    EXPECT_EQ(wnd->m_nZoom, MulDiv(1000, viewWidth, selWidth));
    EXPECT_GT(wnd->m_nZoom, 3500);
    const CPoint expectedCentre(MulDiv(pageCentre.x, wnd->m_nZoom, 1000), MulDiv(pageCentre.y, wnd->m_nZoom, 1000));
    EXPECT_LE(Distance(wnd->GetLogicalCenter(), expectedCentre), 10);
    EXPECT_EQ(ui.warningSounds, 0);
}

TEST(ChronalisWnd, RubberBandDraggedUpAndLeftZoomsTheSame)
{
    auto a = MakeWindow(800, 600, true);
    auto b = MakeWindow(800, 600, true);
    RightClick(*a);
    RightClick(*b);
    Press(*a, QPoint(100, 100));
    MoveTo(*a, QPoint(300, 200));
    Release(*a, QPoint(300, 200));
    Press(*b, QPoint(300, 200));
    MoveTo(*b, QPoint(100, 100));
    Release(*b, QPoint(100, 100));
    EXPECT_EQ(a->m_nZoom, b->m_nZoom);
    EXPECT_EQ(a->GetLogicalCenter(), b->GetLogicalCenter());
}

TEST(ChronalisWnd, TallBandIsLimitedByTheHeight)
{
    auto wnd = MakeWindow(800, 600, true);
    RightClick(*wnd);
    const CPoint tl = wnd->DeviceToLogical(CPoint(300, 100));
    const CPoint br = wnd->DeviceToLogical(CPoint(340, 400));
    const int selHeight = std::abs(br.y - tl.y);
    const int viewHeight = std::abs(wnd->GetLogicalClientRect().Height());
    Press(*wnd, QPoint(300, 100));
    MoveTo(*wnd, QPoint(340, 400));
    Release(*wnd, QPoint(340, 400));
    EXPECT_EQ(wnd->m_nZoom, MulDiv(1000, viewHeight, selHeight));
}

TEST(ChronalisWnd, FlatBandZoomsByItsWidth)
{
    auto wnd = MakeWindow(800, 600, true);
    RightClick(*wnd);
    const int selWidth =
        std::abs(wnd->DeviceToLogical(CPoint(400, 100)).x - wnd->DeviceToLogical(CPoint(100, 100)).x);
    const int viewWidth = wnd->GetLogicalClientRect().Width();
    Press(*wnd, QPoint(100, 100));
    MoveTo(*wnd, QPoint(400, 100));
    Release(*wnd, QPoint(400, 100));
    EXPECT_EQ(wnd->m_nZoom, MulDiv(1000, viewWidth, selWidth));
}

TEST(ChronalisWnd, BandsThatChangeNothing)
{
    RecordingUi ui;
    auto wnd = MakeWindow(800, 600, true);
    RightClick(*wnd);
    const CPoint centre = wnd->GetLogicalCenter();

    // Narrower than 8 x m_nPixelSize = 24 pixels.
    ASSERT_EQ(wnd->m_nPixelSize, 3);
    Press(*wnd, QPoint(100, 100));
    MoveTo(*wnd, QPoint(123, 300));
    Release(*wnd, QPoint(123, 300));
    EXPECT_EQ(wnd->m_nZoom, 1000);

    // A click without a drag.
    Press(*wnd, QPoint(100, 100));
    Release(*wnd, QPoint(100, 100));
    EXPECT_EQ(wnd->m_nZoom, 1000);

    // A release somewhere else without a move in between.
    Press(*wnd, QPoint(100, 100));
    Release(*wnd, QPoint(400, 400));
    EXPECT_EQ(wnd->m_nZoom, 1000);

    EXPECT_EQ(wnd->GetLogicalCenter(), centre);
    EXPECT_FALSE(wnd->m_bPanMode);
    EXPECT_EQ(ui.warningSounds, 0);
}

TEST(ChronalisWnd, EscapeCancelsABandInProgress)
{
    auto wnd = MakeWindow(800, 600, true);
    RightClick(*wnd);
    Press(*wnd, QPoint(100, 100));
    MoveTo(*wnd, QPoint(300, 200));
    // The window holds the keyboard while tracking, so Escape reaches it.
    EXPECT_EQ(QWidget::keyboardGrabber(), wnd->viewport());
    PressKey(*wnd, Qt::Key_Escape);
    EXPECT_FALSE(wnd->IsTracking());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    Release(*wnd, QPoint(300, 200));
    EXPECT_EQ(wnd->m_nZoom, 1000);
    EXPECT_FALSE(wnd->m_bPanMode);
}

TEST(ChronalisWnd, RightButtonCancelsABandWithoutTogglingTheMode)
{
    auto wnd = MakeWindow(800, 600, true);
    RightClick(*wnd);
    Press(*wnd, QPoint(100, 100));
    MoveTo(*wnd, QPoint(300, 200));
    Press(*wnd, QPoint(300, 200), Qt::RightButton);
    EXPECT_FALSE(wnd->IsTracking());
    Release(*wnd, QPoint(300, 200), Qt::RightButton);
    Release(*wnd, QPoint(300, 200));
    EXPECT_EQ(wnd->m_nZoom, 1000);
    EXPECT_FALSE(wnd->m_bPanMode);
}

TEST(ChronalisWnd, LeftPressWhileTrackingStartsANewBand)
{
    // The release of the first drag never arrived.
    auto wnd = MakeWindow(800, 600, true);
    RightClick(*wnd);
    Press(*wnd, QPoint(100, 100));
    MoveTo(*wnd, QPoint(300, 200));
    Press(*wnd, QPoint(400, 300));
    EXPECT_TRUE(wnd->IsTracking());
    EXPECT_EQ(wnd->m_nZoom, 1000); // the lost drag zoomed nothing
    MoveTo(*wnd, QPoint(420, 310));
    Release(*wnd, QPoint(420, 310)); // too narrow to zoom
    EXPECT_FALSE(wnd->IsTracking());
    EXPECT_EQ(wnd->m_nZoom, 1000);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST(ChronalisWnd, HidingTheWindowEndsADrag)
{
    auto wnd = MakeWindow(800, 600, true);
    Press(*wnd, QPoint(100, 100));
    MoveTo(*wnd, QPoint(150, 120));
    ASSERT_EQ(QWidget::keyboardGrabber(), wnd->viewport());
    wnd->hide();
    EXPECT_FALSE(wnd->IsTracking());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST(ChronalisWnd, ZoomModeShowsARubberBandWhileDragging)
{
    auto wnd = MakeWindow(800, 600, true);
    RightClick(*wnd);
    Press(*wnd, QPoint(300, 200));
    MoveTo(*wnd, QPoint(100, 120));
    QRubberBand* band = wnd->viewport()->findChild<QRubberBand*>();
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(band->geometry(), QRect(100, 120, 200, 80));
    PressKey(*wnd, Qt::Key_Escape);
    // The band goes with its tracker.
    EXPECT_EQ(wnd->viewport()->findChild<QRubberBand*>(), nullptr);
}

// ---------------------------------------------------------------------------
// Pan mode

TEST(ChronalisWnd, DragInPanModeMovesTheDrawingWithTheMouse)
{
    auto wnd = MakeWindow(800, 600, true);
    ASSERT_TRUE(wnd->m_bPanMode);
    const CPoint before = wnd->GetLogicalCenter();
    Press(*wnd, QPoint(400, 300));
    MoveTo(*wnd, QPoint(380, 290));
    MoveTo(*wnd, QPoint(350, 280));
    Release(*wnd, QPoint(350, 280));
    EXPECT_FALSE(wnd->IsTracking());
    // Left 50 and up 20 pixels: the view moves right and down over the page.
    const CPoint after = wnd->GetLogicalCenter();
    EXPECT_NEAR(after.x - before.x, MulDiv(50, 254, 96), 6);
    EXPECT_NEAR(after.y - before.y, -MulDiv(20, 254, 96), 6);
    EXPECT_EQ(wnd->m_nZoom, 1000);
    // No band is shown while panning.
    EXPECT_EQ(wnd->viewport()->findChild<QRubberBand*>(), nullptr);
}

TEST(ChronalisWnd, PanByConvertsPixelsToTenthsOfAMillimetre)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(4000);
    const CPoint before = wnd->GetLogicalCenter();
    wnd->PanBy(-100, 40);
    const CPoint after = wnd->GetLogicalCenter();
    EXPECT_NEAR(after.x - before.x, 265, 3);
    EXPECT_NEAR(after.y - before.y, 106, 3);
}

TEST(ChronalisWnd, PanningDoesNothingBeforeTheProcessorIsScheduled)
{
    auto wnd = MakeWindow(800, 600, false);
    wnd->SetScrollSizes(MM_LOMETRIC, CSize(5000, 5000));
    const CPoint before = wnd->GetLogicalCenter();
    Press(*wnd, QPoint(400, 300));
    MoveTo(*wnd, QPoint(300, 200));
    Release(*wnd, QPoint(300, 200));
    wnd->PanBy(50, 50);
    EXPECT_EQ(wnd->GetLogicalCenter(), before);
}

// ---------------------------------------------------------------------------
// Preparing and drawing

TEST(ChronalisWnd, FontHeightFollowsTheZoomOnScreenButNotInPrint)
{
    auto wnd = MakeWindow(800, 600, true);
    CRecordingDC screen(CSize(800, 600));
    wnd->OnPrepareDC(&screen);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_nFontHeight, 59);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_TextFont.GetSafeHandle()->font.lfHeight, 59);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_TextFont.GetSafeHandle()->font.lfFaceName, "Arial");

    wnd->SetZoom(2000);
    CRecordingDC screen2(CSize(800, 600));
    wnd->OnPrepareDC(&screen2);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_nFontHeight, 118);

    CRecordingDC printer(CSize(7016, 4961), 600, 600, true);
    wnd->OnPrepareDC(&printer);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_nFontHeight, 59);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_nDrawZoom, 1000);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_ptDrawOrigin, CPoint(0, 2100));
    EXPECT_EQ(printer.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(printer.GetMapMode(), MM_LOMETRIC);
}

TEST(ChronalisWnd, ScreenPreparationUsesTheVisibleAreaAndTheOffset)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(50000); // big on both axes
    wnd->CenterOnLogicalPoint(74000, -52500);
    ASSERT_NE(wnd->m_ptOffset, CPoint(0, 0));
    CRecordingDC dc(CSize(800, 600));
    wnd->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_nDrawZoom, 50000);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_ptDrawOrigin,
              CPoint(wnd->m_ptOffset.x, wnd->m_ptOffset.y + wnd->GetTotalSize().cy));
    CRect visible = wnd->GetLogicalClientRect();
    visible.OffsetRect(-wnd->m_ptOffset.x, -wnd->m_ptOffset.y);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_ClipRegion.xmin, visible.left - 3);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_ClipRegion.xmax, visible.right + 3);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_ClipRegion.ymax, visible.top + 3);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_ClipRegion.ymin, visible.bottom - 3);
    // The window's logical coordinates stay within the clamped range.
    EXPECT_GE(visible.left, 0);
    EXPECT_LE(visible.right, 32767);
}

TEST(ChronalisWnd, UnscheduledWindowLeavesTheContextAloneAndStillEndsTheDraw)
{
    auto wnd = MakeWindow(800, 600, false);
    CRecordingDC dc(CSize(800, 600));
    wnd->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_TextFont.GetSafeHandle(), nullptr);

    wnd->m_Chart.m_bPrinting = true;
    wnd->OnDraw(&dc);
    EXPECT_TRUE(dc.m_calls.empty());
    EXPECT_FALSE(wnd->m_Chart.m_bPrinting);
}

TEST(ChronalisWnd, DrawShowsTheChannelsOfTheProcessor)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->ZoomFit();
    CRecordingDC dc(CSize(800, 600));
    wnd->OnDraw(&dc);
    const std::string text = TextDrawn(dc);
    for (const char* name : {"Sensor", "Control", "Logger", "Telemetry", "Period="})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    // Only what lies in the visible area reaches the context.
    const CRecordingDC* const recorded = &dc;
    for (const DrawCall& call : recorded->m_calls) {
        if (call.kind != DrawCall::Line)
            continue;
        for (const CPoint& p : call.points) {
            EXPECT_GE(p.x, wnd->m_Chart.m_paint.m_ClipRegion.xmin);
            EXPECT_LE(p.x, wnd->m_Chart.m_paint.m_ClipRegion.xmax);
        }
    }
}

TEST(ChronalisWnd, PaintsTheChartOnScreen)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->ZoomFit();
    const QImage image = wnd->viewport()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    // Frames, grid, glyphs and text: a good deal of ink, far from all of it.
    EXPECT_GT(dark, 500);
    EXPECT_LT(dark, image.width() * image.height() / 8);
}

// The window paints on an image of its own and copies it to the screen; the
// picture must be the one painting straight through the painter gives.
TEST(ChronalisWnd, ScreenPictureIsTheChartPaintedThroughThePainter)
{
    auto wnd = MakeWindow(800, 600, true);
    for (int step = 0; step < 3; ++step) {
        wnd->ZoomIn(); // a part of the chart, with scroll bars
        const QImage onScreen = wnd->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

        QImage direct(wnd->viewport()->size(), QImage::Format_RGB32);
        direct.setDotsPerMeterX(qRound(wnd->viewport()->logicalDpiX() / 0.0254));
        direct.setDotsPerMeterY(qRound(wnd->viewport()->logicalDpiY() / 0.0254));
        {
            QPainter painter(&direct);
            {
                CQtPainterDC erase(&painter, false, false);
                wnd->OnEraseBkgnd(&erase);
            }
            CQtPainterDC dc(&painter, false, false);
            wnd->OnPrepareDC(&dc);
            wnd->OnDraw(&dc);
        }
        ASSERT_EQ(onScreen.size(), direct.size());
        EXPECT_TRUE(onScreen == direct) << "zoom " << wnd->m_nZoom;
    }
}

TEST(ChronalisWnd, CtrlPIsThePrintCommand)
{
    auto wnd = MakeWindow(400, 300, true);
    // The function keys have window-wide shortcuts of their own.
    const QList<QShortcut*> shortcuts = wnd->findChildren<QShortcut*>();
    const auto print = std::find_if(shortcuts.begin(), shortcuts.end(), [](const QShortcut* s) {
        return s->key() == QKeySequence(Qt::CTRL | Qt::Key_P);
    });
    ASSERT_NE(print, shortcuts.end());
    EXPECT_EQ(std::count_if(shortcuts.begin(), shortcuts.end(),
                            [](const QShortcut* s) { return s->key() == QKeySequence(Qt::CTRL | Qt::Key_P); }),
              1);
    EXPECT_EQ((*print)->context(), Qt::WindowShortcut);
}

// The arrow keys work as the scroll bars' line codes; Page Up and Page Down
// move by the visible height less one line, so one line stays in sight.
struct KeyCase {
    const char* name;
    int key;
    int bar; // SB_HORZ or SB_VERT
    int sign;
    bool page;
};

class ChronalisWndKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ChronalisWndKeys, ScrollByALineOrAPage)
{
    const KeyCase& c = GetParam();
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(3000);
    const int before = wnd->GetScrollPos(c.bar);
    const CSize line = wnd->GetLineDeviceSize();
    const CSize step = c.page ? CSize(0, wnd->GetClientRect().Height() - line.cy) : line;
    PressKey(*wnd, c.key);
    EXPECT_EQ(wnd->GetScrollPos(c.bar) - before, c.sign * (c.bar == SB_HORZ ? step.cx : step.cy));
    // The remembered centre follows, so a zoom keeps the new view.
    EXPECT_EQ(wnd->m_ptCenter, wnd->GetLogicalCenter());
}

INSTANTIATE_TEST_SUITE_P(Cases, ChronalisWndKeys,
                         ::testing::Values(KeyCase{"Right", Qt::Key_Right, SB_HORZ, +1, false},
                                           KeyCase{"Left", Qt::Key_Left, SB_HORZ, -1, false},
                                           KeyCase{"Down", Qt::Key_Down, SB_VERT, +1, false},
                                           KeyCase{"Up", Qt::Key_Up, SB_VERT, -1, false},
                                           KeyCase{"PageDown", Qt::Key_PageDown, SB_VERT, +1, true},
                                           KeyCase{"PageUp", Qt::Key_PageUp, SB_VERT, -1, true}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });
