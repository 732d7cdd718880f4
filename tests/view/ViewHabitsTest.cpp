// The plot window's keyboard and mouse habits: zoom keys with the buttons'
// steps and limits, Ctrl+wheel about the mouse, the moving keys, Tab, a
// click that does not pan, a stable pan round trip, the page-width fit and
// the smallest font.
#include "RecordingUi.h"
#include "WindowTestSupport.h"

#include "chart/ChartPainter.h"
#include "platform/MulDiv.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The page point under a client pixel.
CPoint PageAt(ChronalisWnd& wnd, const CPoint& pixel)
{
    return wnd.DeviceToLogical(pixel);
}

void CtrlWheel(ChronalisWnd& wnd, QPoint pos, int angle)
{
    QWidget* target = wnd.viewport();
    QWheelEvent event(QPointF(pos), target->mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// ---------------------------------------------------------------------------
// Zoom keys

struct ZoomKeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int direction; // +1 in, -1 out
};

class ZoomKeys : public ::testing::TestWithParam<ZoomKeyCase> {};

TEST_P(ZoomKeys, StepAsTheButtons)
{
    const ZoomKeyCase& c = GetParam();
    RecordingUi ui;
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(1000);
    PressKey(*wnd, c.key, c.modifiers);
    EXPECT_EQ(wnd->m_nZoom, c.direction > 0 ? 1250 : 800);
    EXPECT_EQ(ui.warningSounds, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, ZoomKeys,
                         ::testing::Values(ZoomKeyCase{"Plus", Qt::Key_Plus, Qt::NoModifier, +1},
                                           ZoomKeyCase{"Equal", Qt::Key_Equal, Qt::NoModifier, +1},
                                           ZoomKeyCase{"KeypadPlus", Qt::Key_Plus, Qt::KeypadModifier, +1},
                                           ZoomKeyCase{"Minus", Qt::Key_Minus, Qt::NoModifier, -1},
                                           ZoomKeyCase{"KeypadMinus", Qt::Key_Minus, Qt::KeypadModifier, -1}),
                         [](const ::testing::TestParamInfo<ZoomKeyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ViewHabits, ZoomKeysAtTheLimitsSoundTheWarning)
{
    RecordingUi ui;
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(wnd->m_nMaxZoom);
    PressKey(*wnd, Qt::Key_Plus);
    EXPECT_EQ(wnd->m_nZoom, wnd->m_nMaxZoom);
    EXPECT_EQ(ui.warningSounds, 1);
    wnd->SetZoom(1);
    PressKey(*wnd, Qt::Key_Minus);
    EXPECT_EQ(wnd->m_nZoom, 1);
    EXPECT_EQ(ui.warningSounds, 2);
    // From the smallest zoom, + zooms in.
    PressKey(*wnd, Qt::Key_Plus);
    EXPECT_EQ(wnd->m_nZoom, 2);
}

TEST(ViewHabits, ZeroAndCtrlZeroFitThePage)
{
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        auto wnd = MakeWindow(800, 600, true);
        wnd->SetZoom(5000);
        PressKey(*wnd, Qt::Key_0, modifiers);
        auto fitted = MakeWindow(800, 600, true);
        fitted->ZoomFitPage();
        EXPECT_EQ(wnd->m_nZoom, fitted->m_nZoom);
    }
}

// ---------------------------------------------------------------------------
// Zoom to the page width

TEST(ViewHabits, ZoomFitPageShowsTheWholeWidthAndIsIdempotent)
{
    for (QSize size : {QSize(800, 600), QSize(763, 448), QSize(1400, 1000), QSize(400, 800)}) {
        auto wnd = MakeWindow(size.width(), size.height(), true);
        wnd->SetZoom(4000);
        wnd->CenterOnLogicalPoint(9000, -6000); // scrolled far right and down
        wnd->ZoomFitPage();
        const int zoom = wnd->m_nZoom;
        const CPoint centre = wnd->GetLogicalCenter();
        // The page is no wider than the visible area, bar included, and one
        // per mille more would be.
        EXPECT_LE(wnd->GetTotalDeviceSize().cx, wnd->GetClientRect().Width()) << size.width();
        EXPECT_EQ(wnd->GetScrollLimit(SB_HORZ), 0) << size.width();
        EXPECT_LE(wnd->GetLogicalClientRect().left, 0) << size.width(); // the row labels show
        wnd->ZoomFitPage();
        EXPECT_EQ(wnd->m_nZoom, zoom) << size.width();
        EXPECT_EQ(wnd->GetLogicalCenter(), centre) << size.width();
    }
}

TEST(ViewHabits, ZoomFitPageIsTheLargestZoomThatFits)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->ZoomFitPage();
    const int zoom = wnd->m_nZoom;
    wnd->SetZoom(zoom + 1);
    // One per mille more brings the horizontal bar.
    EXPECT_GT(wnd->GetScrollLimit(SB_HORZ), 0);
}

// ---------------------------------------------------------------------------
// Ctrl+wheel

TEST(ViewHabits, CtrlWheelZoomsAboutTheMouse)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(2000);
    const CPoint mouse(200, 150);
    const CPoint before = PageAt(*wnd, mouse);
    CtrlWheel(*wnd, QPoint(mouse.x, mouse.y), 120);
    EXPECT_EQ(wnd->m_nZoom, 2500);
    // The page point under the mouse is still there, scaled by the zoom.
    const CPoint after = PageAt(*wnd, mouse);
    EXPECT_NEAR(after.x, MulDiv(before.x, 2500, 2000), 4);
    EXPECT_NEAR(after.y, MulDiv(before.y, 2500, 2000), 4);

    CtrlWheel(*wnd, QPoint(mouse.x, mouse.y), -120);
    EXPECT_EQ(wnd->m_nZoom, 2000);
    const CPoint back = PageAt(*wnd, mouse);
    EXPECT_NEAR(back.x, before.x, 6);
    EXPECT_NEAR(back.y, before.y, 6);
}

TEST(ViewHabits, SmallWheelTurnsAddUpToOneStep)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(2000);
    CtrlWheel(*wnd, QPoint(400, 300), 60);
    EXPECT_EQ(wnd->m_nZoom, 2000);
    CtrlWheel(*wnd, QPoint(400, 300), 60);
    EXPECT_EQ(wnd->m_nZoom, 2500);
}

// ---------------------------------------------------------------------------
// Moving keys

struct EndCase {
    const char* name;
    int zoom;
    int key;
    bool ctrl;
};

class EndKeys : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndKeys, ReachTheEdgeOfThePage)
{
    const EndCase& c = GetParam();
    RecordingUi ui;
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(c.zoom);
    wnd->CenterOnLogicalPoint(wnd->GetTotalSize().cx / 3, -wnd->GetTotalSize().cy / 3);
    const CRect before = wnd->GetLogicalClientRect();
    PressKey(*wnd, c.key, c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
    const CRect r = wnd->GetLogicalClientRect();
    const CSize total = wnd->GetTotalSize();
    const int pixel = wnd->m_nPixelSize;
    // Within the scroll range the other axis stays exactly; beyond it the
    // centre goes through logical units and may move by less than a pixel.
    const int other = wnd->m_bBigX || wnd->m_bBigY ? pixel : 0;
    switch (c.key) {
    case Qt::Key_Home:
        if (c.ctrl) {
            EXPECT_NEAR(r.top, 0, pixel);
            EXPECT_NEAR(r.left, before.left, other);
        } else {
            EXPECT_NEAR(r.left, 0, pixel);
            EXPECT_NEAR(r.top, before.top, other);
        }
        break;
    case Qt::Key_End:
        if (c.ctrl) {
            EXPECT_NEAR(r.bottom, -total.cy, 2 * pixel);
            EXPECT_NEAR(r.left, before.left, other);
        } else {
            EXPECT_NEAR(r.right, total.cx, 2 * pixel);
            EXPECT_NEAR(r.top, before.top, other);
        }
        break;
    default: FAIL();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EndKeys,
    ::testing::Values(EndCase{"Home", 3000, Qt::Key_Home, false}, EndCase{"End", 3000, Qt::Key_End, false},
                      EndCase{"CtrlHome", 3000, Qt::Key_Home, true}, EndCase{"CtrlEnd", 3000, Qt::Key_End, true},
                      // Beyond the scroll range: the range offset moves too.
                      EndCase{"BigHome", 60000, Qt::Key_Home, false}, EndCase{"BigEnd", 60000, Qt::Key_End, false},
                      EndCase{"BigCtrlHome", 60000, Qt::Key_Home, true},
                      EndCase{"BigCtrlEnd", 60000, Qt::Key_End, true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST(ViewHabits, PageDownOnABigPageMovesOneVisiblePageLessALine)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(60000);
    ASSERT_TRUE(wnd->m_bBigY);
    wnd->CenterOnLogicalPoint(wnd->GetTotalSize().cx / 2, -wnd->GetTotalSize().cy / 2);
    const CPoint before = wnd->GetLogicalCenter();
    const int pagePixels = wnd->GetClientRect().Height() - wnd->GetLineDeviceSize().cy;
    const int page = CScrollView::DPtoLP(MM_LOMETRIC, CSize(0, pagePixels)).cy;
    PressKey(*wnd, Qt::Key_PageDown);
    EXPECT_NEAR(wnd->GetLogicalCenter().y - before.y, -page, 2 * wnd->m_nPixelSize);
    PressKey(*wnd, Qt::Key_PageUp);
    EXPECT_NEAR(wnd->GetLogicalCenter().y, before.y, 2 * wnd->m_nPixelSize);
}

TEST(ViewHabits, OtherKeysAreNotTheView)
{
    auto wnd = MakeWindow(400, 300, true);
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_A, Qt::NoModifier));
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_Left, Qt::NoModifier));
}

TEST(ViewHabits, TabReachesTheChart)
{
    ChronalisWnd wnd;
    EXPECT_TRUE(wnd.focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(wnd.focusPolicy() & Qt::ClickFocus);
}

// ---------------------------------------------------------------------------
// Panning mends

TEST(ViewHabits, ClicksInPanModeDoNotMoveTheView)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(3000);
    wnd->CenterOnLogicalPoint(4000, -3000);
    const CPoint scroll(wnd->GetScrollPos(SB_HORZ), wnd->GetScrollPos(SB_VERT));
    const CPoint centre = wnd->GetLogicalCenter();
    for (int i = 0; i < 10; ++i) {
        Press(*wnd, QPoint(400, 300));
        Release(*wnd, QPoint(400, 300));
    }
    // A drag that comes back to where it started.
    Press(*wnd, QPoint(400, 300));
    MoveTo(*wnd, QPoint(420, 310));
    MoveTo(*wnd, QPoint(400, 300));
    Release(*wnd, QPoint(400, 300));
    EXPECT_EQ(CPoint(wnd->GetScrollPos(SB_HORZ), wnd->GetScrollPos(SB_VERT)), scroll);
    EXPECT_EQ(wnd->GetLogicalCenter(), centre);
}

TEST(ViewHabits, PanRoundTripReturnsToTheSamePicture)
{
    auto wnd = MakeWindow(800, 600, true);
    wnd->SetZoom(3000);
    const CPoint scroll(wnd->GetScrollPos(SB_HORZ), wnd->GetScrollPos(SB_VERT));
    for (int i = 0; i < 7; ++i) {
        wnd->PanBy(13, -7);
        wnd->PanBy(-13, 7);
    }
    EXPECT_EQ(CPoint(wnd->GetScrollPos(SB_HORZ), wnd->GetScrollPos(SB_VERT)), scroll);
    // And a pan moves by exactly its pixels.
    wnd->PanBy(-25, -10);
    EXPECT_EQ(CPoint(wnd->GetScrollPos(SB_HORZ), wnd->GetScrollPos(SB_VERT)), CPoint(scroll.x + 25, scroll.y + 10));
}

// ---------------------------------------------------------------------------
// The font at the smallest zooms

TEST(ViewHabits, FontHeightIsAtLeastOneUnit)
{
    CScheduleChart chart;
    for (int zoom : {1, 2, 8, 16, 17})
        EXPECT_EQ(ChartFontHeight(chart, zoom), std::max(1, MulDiv(59, zoom, 1000))) << zoom;
    EXPECT_EQ(ChartFontHeight(chart, 1), 1);
    EXPECT_EQ(ChartFontHeight(chart, 1000), 59);
}

} // namespace
