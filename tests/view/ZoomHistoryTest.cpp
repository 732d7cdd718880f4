// Alt+Left / Backspace and Alt+Right step back and forward through the
// views (zoom and centre) the user has seen.
#include "TimeReadingSupport.h"

#include "view/GoToTime.h"
#include "view/ZoomHistory.h"

#include <gtest/gtest.h>

namespace {

struct SeenView {
    int zoom;
    CPoint centre;
    bool operator==(const SeenView& o) const { return zoom == o.zoom && centre == o.centre; }
};

SeenView HistoryViewNow(ChronalisWnd& wnd)
{
    return SeenView{wnd.m_nZoom, wnd.GetLogicalCenter()};
}

// The user sees the view: the window paints it.
SeenView ShownByPaint(ChronalisWnd& wnd)
{
    wnd.viewport()->repaint();
    return HistoryViewNow(wnd);
}

std::unique_ptr<ChronalisWnd> HistoryWindow()
{
    auto wnd = MakeWindow(1000, 600, true);
    wnd->ZoomFitPage();
    return wnd;
}

} // namespace

TEST(ZoomHistory, BackAndForwardThroughTheZoomsSeen)
{
    auto wnd = HistoryWindow();
    RecordingUi ui;
    const SeenView fit = ShownByPaint(*wnd);
    wnd->ZoomIn();
    const SeenView once = ShownByPaint(*wnd);
    wnd->SetZoom(4000);
    wnd->PanBy(-200, 0); // the third view is left where it was panned to
    const SeenView third = ShownByPaint(*wnd);
    ASSERT_EQ(wnd->m_pZoomHistory->Count(), 3);

    PressKey(*wnd, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(HistoryViewNow(*wnd), once);
    PressKey(*wnd, Qt::Key_Backspace);
    EXPECT_EQ(HistoryViewNow(*wnd), fit);
    ShownByPaint(*wnd);
    EXPECT_EQ(ui.warningSounds, 0);
    EXPECT_FALSE(wnd->m_pZoomHistory->Back()); // the first view seen
    EXPECT_EQ(ui.warningSounds, 1);
    EXPECT_EQ(HistoryViewNow(*wnd), fit);

    PressKey(*wnd, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(HistoryViewNow(*wnd), once);
    PressKey(*wnd, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(HistoryViewNow(*wnd), third);
    EXPECT_FALSE(wnd->m_pZoomHistory->Forward());
    EXPECT_EQ(ui.warningSounds, 2);
    EXPECT_EQ(wnd->m_pZoomHistory->Count(), 3);
}

TEST(ZoomHistory, ScrollingMovesThePresentStepAndANewZoomDropsTheStepsAhead)
{
    auto wnd = HistoryWindow();
    ShownByPaint(*wnd);
    wnd->SetZoom(3000);
    ShownByPaint(*wnd);
    wnd->SetZoom(6000);
    ShownByPaint(*wnd);
    ASSERT_EQ(wnd->m_pZoomHistory->Count(), 3);
    wnd->m_pZoomHistory->Back(); // to 3000
    ShownByPaint(*wnd);
    wnd->PanBy(-150, 0);
    const SeenView panned = ShownByPaint(*wnd);
    EXPECT_EQ(wnd->m_pZoomHistory->Count(), 3); // a pan is no step
    wnd->ZoomIn();
    ShownByPaint(*wnd);
    // The step at 6000 went; the one before keeps where it was panned to.
    ASSERT_EQ(wnd->m_pZoomHistory->Count(), 3);
    EXPECT_EQ(wnd->m_pZoomHistory->At(2).zoom, 3750);
    wnd->m_pZoomHistory->Back();
    EXPECT_EQ(HistoryViewNow(*wnd), panned);
}

TEST(ZoomHistory, AGoToIsAStepOfItsOwn)
{
    auto wnd = HistoryWindow();
    wnd->SetZoom(3000);
    const SeenView before = ShownByPaint(*wnd);
    ASSERT_TRUE(wnd->m_pGoToTime->Go(QStringLiteral("17")));
    const SeenView after = ShownByPaint(*wnd);
    ASSERT_EQ(after.zoom, before.zoom);
    ASSERT_NE(after.centre, before.centre);
    PressKey(*wnd, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(HistoryViewNow(*wnd), before);
    PressKey(*wnd, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(HistoryViewNow(*wnd), after);
}

TEST(ZoomHistory, OnlyTheirOwnKeys)
{
    auto wnd = HistoryWindow();
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_Left, Qt::NoModifier));
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_Left, Qt::ControlModifier));
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_Backspace, Qt::ControlModifier));
    RecordingUi ui;
    EXPECT_TRUE(wnd->OnViewKey(Qt::Key_Backspace, Qt::NoModifier)); // nothing to go back to: the sound
    EXPECT_EQ(ui.warningSounds, 1);
}
