// CBigScrollView: the clamped range with its sliding offset, the kept
// centre, the scroll handlers at the range ends, fitting, the conversions
// and the page look around a centred drawing.
#include "CaseName.h"
#include "RecordingUi.h"
#include "WindowTestSupport.h"

#include "platform/MulDiv.h"
#include "platform/RecordingDC.h"
#include "view/BigView.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Draws nothing itself and counts the calls, so whatever shows up in a grabbed image was painted
// by the view's own background code.
class TestBigView : public CBigScrollView {
public:
    void OnDraw(CDC*) override { ++draws; }
    int draws = 0;
};

// A shown view whose client area (no frame) is width x height pixels.
struct ShownView {
    explicit ShownView(int width = 400, int height = 300)
    {
        view.resize(width, height);
        view.show();
        // Lets the queued show and resize events arrive first, so that the client size is settled
        // before a test sets totals that depend on it.
        QApplication::processEvents();
    }
    TestBigView view;
};

} // namespace

TEST(BigScrollView, TotalsAboveTheLimitAreBigAndClampedForTheBase)
{
    RecordingUi ui;
    ShownView s;
    // The two axes sit on either side of the limit: 32767 still fits and 32768 is the first big
    // total. The view reports the true size, while its base class is given at most 32767.
    s.view.SetScrollSizes(MM_TEXT, CSize(32767, 32768));
    EXPECT_FALSE(s.view.m_bBigX);
    EXPECT_TRUE(s.view.m_bBigY);
    EXPECT_EQ(s.view.GetTotalSize(), CSize(32767, 32768));
    EXPECT_EQ(s.view.CScrollView::GetTotalSize(), CSize(32767, 32767));
    EXPECT_EQ(s.view.m_nPixelSize, 0);
    EXPECT_TRUE(ui.assertions.empty());
}

TEST(BigScrollView, PixelSizeIsOnePixelInLogicalUnits)
{
    ShownView s;
    // MM_LOMETRIC counts tenths of a millimetre, 254 to the inch, so the expected 3 holds for a
    // screen of 96 pixels per inch.
    s.view.SetScrollSizes(MM_LOMETRIC, CSize(2960, 2100));
    // 254 / 96 = 2.65 units per pixel, rounded.
    EXPECT_EQ(s.view.m_nPixelSize, 3);
}

TEST(BigScrollView, NonPositiveTotalIsReported)
{
    RecordingUi ui;
    ShownView s;
    s.view.SetScrollSizes(MM_TEXT, CSize(0, 100));
    // Stops the test here if nothing was recorded, because the next lines read element 0.
    ASSERT_FALSE(ui.assertions.empty());
    EXPECT_EQ(ui.assertionConditions[0], "sizeTotal.cx > 0 && sizeTotal.cy > 0");
    EXPECT_NE(ui.assertions[0].find("BigView"), std::string::npos);
}

// The first SetScrollSizes centres on the middle of the clamped range: a big
// axis on 16383, an axis that fits on the middle of the drawing.
struct FirstCentreCase {
    int mapMode;
    CSize total;
    CPoint expected;
    int tolerance; // the rounding of one pixel in the mapping mode
};

class BigScrollViewFirstCentre : public ::testing::TestWithParam<FirstCentreCase> {};

// The middle of a clamped axis is 32767 / 2 = 16383, just before 16384, the point from which
// centring starts to move the offset. That is why the offset is still zero even for a total of
// 100000. In MM_LOMETRIC y runs upwards, so the vertical centres are negative.
TEST_P(BigScrollViewFirstCentre, CentresOnTheMiddleOfTheClampedRange)
{
    const FirstCentreCase& c = GetParam();
    ShownView s;
    s.view.SetScrollSizes(c.mapMode, c.total);
    EXPECT_LE(Distance(s.view.GetLogicalCenter(), c.expected), c.tolerance)
        << s.view.GetLogicalCenter().x << ", " << s.view.GetLogicalCenter().y;
    EXPECT_EQ(s.view.m_ptOffset, CPoint(0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BigScrollViewFirstCentre,
    ::testing::Values(FirstCentreCase{MM_TEXT, CSize(100000, 3000), CPoint(16383, 1500), 0},
                      FirstCentreCase{MM_TEXT, CSize(3000, 100000), CPoint(1500, 16383), 0},
                      FirstCentreCase{MM_TEXT, CSize(40000, 50000), CPoint(16383, 16383), 0},
                      FirstCentreCase{MM_LOMETRIC, CSize(100000, 2100), CPoint(16383, -1050), 3},
                      FirstCentreCase{MM_LOMETRIC, CSize(5000, 100000), CPoint(2500, -16383), 3}),
    [](const auto& info) {
        const FirstCentreCase& k = info.param;
        return CaseName(info.index,
                        "mode" + std::to_string(k.mapMode) + " " + std::to_string(k.total.cx) + " by "
                            + std::to_string(k.total.cy));
    });

// CenterOnLogicalPoint's table, horizontally and (MM_TEXT) vertically, with a
// 400 x 300 client area: half = (200, 150).
struct CentreCase {
    const char* name;
    int total;
    int x;
    int expectedPos; // base scroll position after clamping
    int expectedOffset;
};

class BigScrollViewCentreTable : public ::testing::TestWithParam<CentreCase> {};

// The height of 200 fits the client, so no vertical bar takes width away and half the client stays
// 200. For "middle" the offset is 50000 - 16384 = 33616 and the base position 16384 - 200 = 16184.
// Together they give 49800, which is 200 left of the requested point.
TEST_P(BigScrollViewCentreTable, HorizontalAxis)
{
    const CentreCase& c = GetParam();
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(c.total, 200));
    s.view.CenterOnLogicalPoint(c.x, 100);
    EXPECT_EQ(s.view.m_ptOffset.x, c.expectedOffset);
    EXPECT_EQ(s.view.GetScrollPosition().x, c.expectedPos);
    EXPECT_EQ(s.view.GetLogicalScrollPosition().x, c.expectedPos + c.expectedOffset);
}

// Reuses the horizontal table unchanged, which works because y runs downwards in MM_TEXT and so
// has the same signs as x.
TEST_P(BigScrollViewCentreTable, VerticalAxisInPixels)
{
    const CentreCase& c = GetParam();
    // 300 x 400: half the height is 200 as half the width was above.
    ShownView s(300, 400);
    s.view.SetScrollSizes(MM_TEXT, CSize(200, c.total));
    s.view.CenterOnLogicalPoint(100, c.x);
    EXPECT_EQ(s.view.m_ptOffset.y, c.expectedOffset);
    EXPECT_EQ(s.view.GetScrollPosition().y, c.expectedPos);
}

INSTANTIATE_TEST_SUITE_P(Cases, BigScrollViewCentreTable,
                         ::testing::Values(
                             // Not big: the offset stays 0 whatever the point.
                             CentreCase{"small", 32767, 30000, 29800, 0},
                             // Big, before the first half client: the start of the range.
                             CentreCase{"nearStart", 100000, 150, 0, 0},
                             // Big, before the middle of the range: no offset.
                             CentreCase{"beforeMiddle", 100000, 10000, 9800, 0},
                             // Big, in the middle of the drawing: the centre goes to 16384.
                             CentreCase{"middle", 100000, 50000, 16184, 33616},
                             // Big, within 16384 of the end: the offset is pinned to the end.
                             CentreCase{"nearEnd", 100000, 90000, 32768 - 200 - 100000 + 90000, 100000 - 32768},
                             // Big, the last point: the end of the drawing at the right edge
                             // (pos 32368 clamped to the limit 32767 - 400).
                             CentreCase{"end", 100000, 100000, 32367, 100000 - 32768}),
                         [](const ::testing::TestParamInfo<CentreCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(BigScrollView, CentringOnTheEndOfABigAxisShowsTheEndAtTheEdge)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(100000, 100000));
    s.view.CenterOnLogicalPoint(100000, 100000);
    EXPECT_EQ(s.view.m_ptOffset, CPoint(100000 - 32768, 100000 - 32768));
    const CRect visible = s.view.GetLogicalClientRect();
    // The pinned offset of 67232 plus the base's last edge 32767 gives 99999, one short of the
    // total. Scroll bars do not alter this: a narrower client raises the largest base position by
    // the same amount.
    EXPECT_EQ(visible.right, 99999);
    EXPECT_EQ(visible.bottom, 99999);
}

TEST(BigScrollView, CentringInYUpModeKeepsTheOffsetNegative)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_LOMETRIC, CSize(2960, 200000));
    s.view.CenterOnLogicalPoint(1480, -100000);
    // The centre is placed at the middle of the range, 16384 below its top.
    EXPECT_LE(std::abs(s.view.m_ptOffset.y - (-(100000 - 16384))), 0);
    // The offset is exact, but the centre goes through whole pixels of about 2.65 units, hence the
    // allowance of 3.
    EXPECT_LE(Distance(s.view.GetLogicalCenter(), CPoint(1480, -100000)), 3);
}

TEST(BigScrollView, OffsetChangeMovesTheVisibleCentreWithTheDrawing)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_LOMETRIC, CSize(300000, 200000));
    // The targets lie before the middle of the range, in the middle of the drawing and near its
    // end, and the last one goes back on x from the end. Each call starts from the offset the
    // previous one left, so a result that depended on the old offset would show.
    for (const CPoint target :
         {CPoint(5000, -5000), CPoint(150000, -100000), CPoint(299000, -199000), CPoint(20000, -180000)}) {
        s.view.CenterOnLogicalPoint(target);
        EXPECT_LE(Distance(s.view.GetLogicalCenter(), target), 3) << target.x << ", " << target.y;
        // An exact comparison: the remembered centre is the one really reached after rounding, not
        // the requested target.
        EXPECT_EQ(s.view.m_ptCenter, s.view.GetLogicalCenter());
    }
}

TEST(BigScrollView, ScrollToLogicalPositionPutsThePointTopLeft)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(100000, 1000));
    // The 500 leaves room for a whole client height below it within the total of 1000, so neither
    // axis is clamped here.
    s.view.ScrollToLogicalPosition(60000, 500);
    const CRect visible = s.view.GetLogicalClientRect();
    EXPECT_EQ(visible.left, 60000);
    EXPECT_EQ(visible.top, 500);
    // Beyond the end of an axis that is not big the position is clamped.
    s.view.ScrollToLogicalPosition(60000, 900);
    EXPECT_EQ(s.view.GetLogicalClientRect().bottom, 1000);
}

TEST(BigScrollView, NewTotalKeepsTheCentreInProportion)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(1000, 1000));
    s.view.CenterOnLogicalPoint(700, 600);
    // The centre scales with each axis: 700 * 2000 / 1000 = 1400 and 600 * 3000 / 1000 = 1800. The
    // next call multiplies both by 100 and takes the axes over the limit, so the same centre must
    // then be split into an offset and a base position.
    s.view.SetScrollSizes(MM_TEXT, CSize(2000, 3000));
    EXPECT_EQ(s.view.GetLogicalCenter(), CPoint(1400, 1800));
    s.view.SetScrollSizes(MM_TEXT, CSize(200000, 300000));
    EXPECT_EQ(s.view.GetLogicalCenter(), CPoint(140000, 180000));
    EXPECT_EQ(s.view.m_ptOffset, CPoint(140000 - 16384, 180000 - 16384));
}

// ---------------------------------------------------------------------------
// Scroll handlers at the ends of a big axis

TEST(BigScrollView, LineOrPageTowardsTheStartAtTheStartSoundsTheWarning)
{
    RecordingUi ui;
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(100000, 200));
    s.view.CenterOnLogicalPoint(0, 100);
    ASSERT_EQ(s.view.GetScrollPosition().x, 0);
    ASSERT_EQ(s.view.m_ptOffset.x, 0);

    // Both the base position and the offset are at 0, so there is nothing left to give and the
    // step ends in a sound. The page step below goes straight to the handler and must act the
    // same.
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(ui.warningSounds, 1);
    s.view.OnHScroll(SB_PAGELEFT, 0);
    EXPECT_EQ(ui.warningSounds, 2);
    EXPECT_EQ(s.view.m_ptOffset.x, 0);
    EXPECT_EQ(s.view.GetScrollPosition().x, 0);

    // Towards the end it scrolls normally, without a sound.
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(s.view.GetScrollPosition().x, s.view.GetLineDeviceSize().cx);
    EXPECT_EQ(s.view.m_ptCenter, s.view.GetLogicalCenter());
    s.view.OnHScroll(SB_PAGERIGHT, 0);
    EXPECT_EQ(s.view.GetScrollPosition().x, s.view.GetLineDeviceSize().cx + s.view.GetPageDeviceSize().cx);
    EXPECT_EQ(ui.warningSounds, 2);
    EXPECT_EQ(s.view.m_ptOffset.x, 0);
    // The remembered centre follows the scrolling.
    EXPECT_EQ(s.view.m_ptCenter, s.view.GetLogicalCenter());
}

TEST(BigScrollView, LineTowardsTheStartSlidesTheOffsetBack)
{
    RecordingUi ui;
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(100000, 200));
    s.view.CenterOnLogicalPoint(50000, 100);
    // Takes the base position to 0 but leaves the offset, so the view is at the start of the
    // clamped range and not at the start of the drawing. A further step back must therefore come
    // out of the offset.
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    ASSERT_EQ(s.view.GetScrollPosition().x, 0);
    const int offset = s.view.m_ptOffset.x;
    const int line = s.view.GetLineDeviceSize().cx; // 3276 / 10 = 327
    EXPECT_EQ(line, 327);
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(s.view.m_ptOffset.x, offset - line);
    EXPECT_EQ(ui.warningSounds, 0);
}

TEST(BigScrollView, LineTowardsTheStartLandingExactlyOnTheStartIsSilent)
{
    RecordingUi ui;
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(100000, 200));
    s.view.CenterOnLogicalPoint(16384 + 327, 100); // offset one line: 327
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    ASSERT_EQ(s.view.GetScrollPosition().x, 0);
    ASSERT_EQ(s.view.m_ptOffset.x, 327);
    // The offset of 327 covers the whole line, 327 - 327 = 0. No part of the step is cut off, so
    // there is no sound.
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(s.view.m_ptOffset.x, 0);
    EXPECT_EQ(ui.warningSounds, 0);
    // Only the next step goes past the start.
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(s.view.m_ptOffset.x, 0);
    EXPECT_EQ(ui.warningSounds, 1);
}

TEST(BigScrollView, LineStepIsATenthOfThePageOnEachAxis)
{
    ShownView s(400, 300);
    // Pages of a tenth of the total: 1000 across, 500 down; lines 100 and 50.
    s.view.SetScrollSizes(MM_TEXT, CSize(10000, 5000));
    // The first SetScrollSizes left the view centred on the drawing, so both bars go to the start
    // before steps are measured.
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    s.view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    ASSERT_EQ(s.view.GetScrollPosition(), CPoint(0, 0));
    s.view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(s.view.GetScrollPosition(), CPoint(0, 50));
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(s.view.GetScrollPosition(), CPoint(100, 50));
    s.view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(s.view.GetScrollPosition(), CPoint(100, 550));
}

TEST(BigScrollView, LineTowardsTheEndStepsTheOffsetUntilTheLimitThenWarns)
{
    RecordingUi ui;
    ShownView s(400, 300);
    const int total = 40000;
    s.view.SetScrollSizes(MM_TEXT, CSize(total, 200));
    s.view.CenterOnLogicalPoint(20000, 100); // offset 20000 - 16384 = 3616
    ASSERT_EQ(s.view.m_ptOffset.x, 3616);
    // The base position has to be at its limit first. Until then a line towards the end moves that
    // position and not the offset.
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    ASSERT_EQ(s.view.GetScrollPosition().x, 32767 - 400);

    const int line = s.view.GetLineDeviceSize().cx;
    int expected = 3616;
    int steps = 0;
    // The offset may grow to 40000 - 32767 = 7233. From 3616, eleven lines of 327 reach 7213 and a
    // twelfth would pass the limit.
    while (expected + line <= total - 32767) {
        s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        expected += line;
        ++steps;
        ASSERT_EQ(s.view.m_ptOffset.x, expected);
        ASSERT_EQ(ui.warningSounds, 0);
    }
    EXPECT_EQ(steps, (total - 32767 - 3616) / line);
    // This step has 20 units left of its 327: the offset stops at 7233 and the sound comes once.
    // The limit is one more than the total - 32768 used when centring, which is why the right edge
    // now shows the full total and not one less.
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(s.view.m_ptOffset.x, total - 32767);
    EXPECT_EQ(ui.warningSounds, 1);
    // The last point of the drawing is at the right edge.
    EXPECT_EQ(s.view.GetLogicalClientRect().right, total);
}

TEST(BigScrollView, PageDownAtTheEndOfABigYUpAxisSlidesTheOffsetDownwards)
{
    RecordingUi ui;
    ShownView s(400, 300);
    const int total = 100000;
    s.view.SetScrollSizes(MM_LOMETRIC, CSize(2000, total));
    s.view.CenterOnLogicalPoint(1000, -50000);
    s.view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    const int before = s.view.m_ptOffset.y;
    s.view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The page size is in pixels while the offset is in logical units, so it is converted before
    // the two are compared.
    const int page = CScrollView::DPtoLP(MM_LOMETRIC, s.view.GetPageDeviceSize()).cy;
    EXPECT_EQ(s.view.m_ptOffset.y, before - page);
    // The offset starts near -33616 and ends at -67233, about ten pages further down. The bound of
    // 100 ends the test if the sound never comes.
    for (int i = 0; i < 100 && ui.warningSounds == 0; ++i)
        s.view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(ui.warningSounds, 1);
    EXPECT_EQ(s.view.m_ptOffset.y, -(total - 32767));
}

TEST(BigScrollView, AxisOfAtMost32767NeverMovesItsOffset)
{
    RecordingUi ui;
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(32767, 32767));
    // On an axis that is not big, stepping at the end is silent, unlike on a big one: there is no
    // offset to use up and no warning.
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    s.view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    s.view.CenterOnLogicalPoint(32767, 32767);
    EXPECT_EQ(s.view.m_ptOffset, CPoint(0, 0));
    EXPECT_EQ(ui.warningSounds, 0);
}

TEST(BigScrollView, ThumbTrackMovesToThePosition)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(5000, 200));
    s.view.OnHScroll(SB_THUMBTRACK, 1234);
    EXPECT_EQ(s.view.GetScrollPosition().x, 1234);
    // A position past the end is clamped to the total less the client width, 5000 - 400 = 4600.
    s.view.OnHScroll(SB_THUMBTRACK, 99999);
    EXPECT_EQ(s.view.GetScrollPosition().x, 5000 - 400);
    // SB_TOP and SB_BOTTOM have the same values as SB_LEFT and SB_RIGHT, so the horizontal handler
    // takes them as the two ends.
    s.view.OnHScroll(SB_TOP, 0);
    EXPECT_EQ(s.view.GetScrollPosition().x, 0);
    s.view.OnHScroll(SB_BOTTOM, 0);
    EXPECT_EQ(s.view.GetScrollPosition().x, 5000 - 400);

    // Dragging the thumb arrives as the thumb-track code.
    s.view.horizontalScrollBar()->setSliderPosition(777);
    EXPECT_EQ(s.view.GetScrollPosition().x, 777);
    EXPECT_EQ(s.view.m_ptCenter, s.view.GetLogicalCenter());
}

// ---------------------------------------------------------------------------
// Size changes

TEST(BigScrollView, ResizeKeepsTheCentre)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_LOMETRIC, CSize(100000, 80000));
    s.view.CenterOnLogicalPoint(61000, -47000);
    const CPoint centre = s.view.GetLogicalCenter();
    for (const QSize size : {QSize(640, 480), QSize(300, 200), QSize(1000, 900)}) {
        s.view.resize(size);
        QApplication::processEvents();
        // Compares with the centre from before the first resize, not with the previous size, so
        // small errors adding up over the three sizes would be caught.
        EXPECT_LE(Distance(s.view.GetLogicalCenter(), centre), 3) << size.width() << "x" << size.height();
    }
}

TEST(BigScrollView, MinimizingDoesNotMoveTheCentre)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(100000, 100000));
    s.view.CenterOnLogicalPoint(70000, 30000);
    const CPoint centre = s.view.GetLogicalCenter();
    const CPoint remembered = s.view.m_ptCenter;

    // Minimising reports a client of 0 x 0. Taking a centre from that size would lose the point to
    // return to, so neither the position nor the remembered centre may change.
    s.view.OnSize(SIZE_MINIMIZED, 0, 0);
    EXPECT_EQ(s.view.m_ptCenter, remembered);
    EXPECT_EQ(s.view.GetLogicalCenter(), centre);

    // A minimised window shrinking does not change what is remembered, and
    // the restored window is centred where it was.
    s.view.setWindowState(Qt::WindowMinimized);
    s.view.resize(100, 80);
    QApplication::processEvents();
    EXPECT_EQ(s.view.m_ptCenter, remembered);
    // The minimised state is cleared before the size comes back, so this resize is handled as an
    // ordinary one and centres on the remembered point.
    s.view.setWindowState(Qt::WindowNoState);
    s.view.resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(s.view.GetLogicalCenter(), centre);
}

// ---------------------------------------------------------------------------
// Fitting and conversions

struct FitCase {
    CSize drawing;
    CSize expectedTotal;
};

class BigScrollViewFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(BigScrollViewFit, WidthBecomesTheClientWidth)
{
    ShownView s(400, 300);
    // These totals bring up both scroll bars, yet the fitted width must be the full 400 of the
    // client without them.
    s.view.SetScrollSizes(MM_TEXT, CSize(1000, 1000));
    s.view.FitToClient(GetParam().drawing.cx, GetParam().drawing.cy);
    EXPECT_EQ(s.view.GetTotalSize(), GetParam().expectedTotal);
}

// 800 x 1000 would be 500 high at a width of 400, over the client's 300, so the height is divided
// by 808, the width plus 1 %: 1000 * 400 / 808 rounds to 495. For 400 x 301 the slack gives 298,
// which no longer exceeds 300.
INSTANTIATE_TEST_SUITE_P(Cases, BigScrollViewFit,
                         ::testing::Values(
                             // Scaled to 400 wide it would be 200 high: fits, height kept.
                             FitCase{CSize(800, 400), CSize(400, 400)},
                             // Scaled it would be 500 high: rescaled with 1 % slack.
                             FitCase{CSize(800, 1000), CSize(400, MulDiv(1000, 400, 808))},
                             FitCase{CSize(400, 301), CSize(400, MulDiv(301, 400, 404))}),
                         [](const auto& info) {
                             const FitCase& k = info.param;
                             return CaseName(info.index,
                                             std::to_string(k.drawing.cx) + " by " + std::to_string(k.drawing.cy));
                         });

TEST(BigScrollView, FitToClientUsesTheClientWithoutScrollBars)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_LOMETRIC, CSize(20000, 20000)); // both bars shown
    // Makes sure the bars really take width here, as otherwise the check below would prove
    // nothing.
    ASSERT_LT(s.view.GetClientRect().Width(), 400);
    s.view.FitToClient(2960, 2100);
    EXPECT_EQ(s.view.GetTotalSize().cx, CScrollView::DPtoLP(MM_LOMETRIC, CSize(400, 300)).cx);
}

TEST(BigScrollView, ConversionsAddTheScrollPositionAndTheOffset)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(100000, 1000));
    s.view.CenterOnLogicalPoint(50000, 500);
    const CPoint offset = s.view.m_ptOffset;
    const CPoint scroll = s.view.GetScrollPosition();
    EXPECT_EQ(s.view.DeviceToLogical(CPoint(10, 20)), CPoint(10 + scroll.x + offset.x, 20 + scroll.y + offset.y));
    const CRect rc = s.view.GetLogicalClientRect();
    const CRect client = s.view.GetClientRect();
    // The vertical total of 1000 is not big, so its offset is 0 and is left out of the expected
    // rectangle.
    EXPECT_EQ(
        rc, CRect(scroll.x + offset.x, scroll.y, scroll.x + offset.x + client.Width(), scroll.y + client.Height()));
}

TEST(BigScrollView, LogicalClientRectIsYUpInMetricMode)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_LOMETRIC, CSize(20000, 20000));
    const CRect rc = s.view.GetLogicalClientRect();
    // The rectangle is not normalised: with y upwards the top is the larger value and the height
    // is negative. Code that needs a positive height has to allow for this.
    EXPECT_GT(rc.top, rc.bottom);
    EXPECT_LT(rc.Height(), 0);
    EXPECT_EQ(s.view.DeviceToLogical(CPoint(0, 0)), CPoint(rc.left, rc.top));
}

TEST(BigScrollView, ClientRectMatchesTheViewportQtLaysOut)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(1000, 200));
    QApplication::processEvents();
    const CRect rc = s.view.GetClientRect();
    EXPECT_EQ(rc.Width(), s.view.viewport()->width());
    EXPECT_EQ(rc.Height(), s.view.viewport()->height());
    // The first total needs the horizontal bar alone. This one adds the vertical bar, so the width
    // that is computed has to shrink together with the one Qt lays out.
    s.view.SetScrollSizes(MM_TEXT, CSize(1000, 1000));
    QApplication::processEvents();
    EXPECT_EQ(s.view.GetClientRect().Width(), s.view.viewport()->width());
    EXPECT_EQ(s.view.GetClientRect().Height(), s.view.viewport()->height());
}

// ---------------------------------------------------------------------------
// A drawing smaller than the window

TEST(BigScrollView, SmallDrawingIsCentredWithNegativeDeviceScrollPosition)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(200, 100));
    // Half the spare room on each side: (400 - 200) / 2 = 100 across and (300 - 100) / 2 = 100
    // down. The visible rectangle therefore starts at -100 and runs past the drawing to 300 and
    // 200.
    EXPECT_EQ(s.view.GetDeviceScrollPosition(), CPoint(-100, -100));
    EXPECT_EQ(s.view.GetCenteringMargins(), CSize(100, 100));
    EXPECT_EQ(s.view.GetLogicalClientRect(), CRect(-100, -100, 300, 200));
}

TEST(BigScrollView, PrepareDCClipsToTheDrawingOnCentredAxes)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(200, 1000)); // centred horizontally only
    CRecordingDC dc(CSize(400, 300));
    s.view.OnPrepareDC(&dc);
    CRect clip;
    dc.GetClipBox(&clip);
    // The clip is in logical units, where the drawing starts at 0 and ends at its width of 200.
    // The vertical axis is not centred and keeps the full 300.
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.right, 200);
    EXPECT_EQ(clip.Height(), 300);

    // A printing context has no window to centre in, so its clip stays the whole 4000 x 3000
    // sheet.
    CRecordingDC printer(CSize(4000, 3000), 600, 600, true);
    s.view.OnPrepareDC(&printer);
    printer.GetClipBox(&clip);
    EXPECT_EQ(clip, CRect(0, 0, 4000, 3000));
}

TEST(BigScrollView, PageFrameDrawsPageBandsFrameAndShadow)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(200, 100));
    CRecordingDC dc(CSize(400, 300));
    ASSERT_TRUE(s.view.OnEraseBkgnd(&dc));

    std::vector<DrawCall> fills;
    std::vector<DrawCall> outlines;
    std::vector<DrawCall> lines;
    // Sorting by kind keeps the order within a kind, which the indexes below rely on, but loses
    // the order between fills, outlines and lines.
    for (const DrawCall& call : dc.m_calls) {
        if (call.kind == DrawCall::FillRect)
            fills.push_back(call);
        else if (call.kind == DrawCall::Rectangle)
            outlines.push_back(call);
        else if (call.kind == DrawCall::Line)
            lines.push_back(call);
    }
    ASSERT_EQ(fills.size(), 5u);
    EXPECT_EQ(fills[0].rect, CRect(100, 100, 300, 200));
    EXPECT_EQ(fills[0].brush.color, RGB(255, 255, 255));
    EXPECT_EQ(fills[1].rect, CRect(0, 0, 100, 300));   // left
    EXPECT_EQ(fills[2].rect, CRect(300, 0, 400, 300)); // right
    EXPECT_EQ(fills[3].rect, CRect(0, 0, 400, 100));   // top
    EXPECT_EQ(fills[4].rect, CRect(0, 200, 400, 300)); // bottom
    for (size_t i = 1; i < fills.size(); ++i)
        EXPECT_EQ(fills[i].brush.color, RGB(192, 192, 192));

    ASSERT_EQ(outlines.size(), 1u);
    // The page rectangle grown by 1 at the left and top and by 2 at the right and bottom.
    // Rectangle leaves out its right and bottom edges, so the frame lies evenly around the page.
    EXPECT_EQ(outlines[0].rect, CRect(99, 99, 302, 202));
    EXPECT_EQ(outlines[0].pen.penWidth, 2);
    EXPECT_TRUE(outlines[0].brush.hollow);

    ASSERT_EQ(lines.size(), 2u);
    // The shadow runs 3 pixels beyond the right and bottom edges, 300 + 3 and 200 + 3, and starts
    // 1 pixel in from the page's top and left.
    EXPECT_EQ(lines[0].points[0], CPoint(303, 101));
    EXPECT_EQ(lines[0].points[1], CPoint(303, 203));
    EXPECT_EQ(lines[1].points[0], CPoint(101, 203));
    EXPECT_EQ(lines[1].points[1], CPoint(303, 203));
    EXPECT_EQ(lines[0].pen.penWidth, 3);

    // The context's state is as before.
    EXPECT_EQ(dc.GetCurrentBrush(), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dc.GetCurrentPen(), GetStockObject(BLACK_PEN));
}

TEST(BigScrollView, BigDrawingErasesTheWholeClientWithTheBackground)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(2000, 1000));
    s.view.m_crBackground = RGB(10, 20, 30);
    CRecordingDC dc(CSize(400, 300));
    s.view.OnEraseBkgnd(&dc);
    // A drawing larger than the client on both axes leaves no margins, so one fill replaces the
    // page, bands, frame and shadow. It covers the client rectangle, which the scroll bars make
    // smaller than the context.
    ASSERT_EQ(dc.m_calls.size(), 1u);
    EXPECT_EQ(dc.m_calls[0].rect, s.view.GetClientRect());
    EXPECT_EQ(dc.m_calls[0].brush.color, RGB(10, 20, 30));
}

TEST(BigScrollView, PaintedPageLookOnScreen)
{
    ShownView s(400, 300);
    s.view.SetScrollSizes(MM_TEXT, CSize(200, 100));
    const QImage image = s.view.viewport()->grab().toImage();
    ASSERT_EQ(image.size(), QSize(400, 300));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(200, 150), QColor(255, 255, 255));
    // The frame just outside the page, and the shadow below it.
    EXPECT_LT(image.pixelColor(99, 150).lightness(), 128);
    EXPECT_NE(image.pixelColor(200, 203), QColor(192, 192, 192));
    // At least one, because showing the window may already have painted before the grab.
    EXPECT_GE(s.view.draws, 1);
}
