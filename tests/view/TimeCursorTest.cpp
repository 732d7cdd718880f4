// The time cursor: over the plot area a thin line follows the mouse and the
// time under it is written at the time axis, on screen only.
#include "TimeReadingSupport.h"

#include "CaseName.h"
#include "view/ChartOverlay.h"
#include "view/HelpWindow.h"
#include "view/TimeCursor.h"
#include "view/ViewCentre.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <ostream>

namespace {

struct CursorCase {
    const char* what;
    int zoom; // 0: the page width fitted to the window
    double time;
    const char* text;
};

void PrintTo(const CursorCase& c, std::ostream* os)
{
    *os << c.what;
}

class TimeCursorReadout : public ::testing::TestWithParam<CursorCase> {};

std::unique_ptr<ChronalisWnd> CursorWindow(int zoom)
{
    auto wnd = MakeWindow(1200, 700, true);
    if (zoom == 0)
        wnd->ZoomFitPage();
    else
        wnd->SetZoom(zoom);
    QApplication::processEvents();
    return wnd;
}

} // namespace

TEST_P(TimeCursorReadout, LineAtTheMouseAndTheTimeInFewDigits)
{
    const CursorCase& c = GetParam();
    auto wnd = CursorWindow(c.zoom);
    if (c.zoom != 0) {
        ASSERT_TRUE(CentreViewOn(*wnd, true, c.time, -1));
    }
    const QPoint at(ColumnOfTime(*wnd, c.time), PlotMiddleRow(*wnd));
    HoverOverViewport(*wnd, at);
    const TimeReadout readout = wnd->m_pTimeCursor->Current();
    ASSERT_TRUE(readout.shown);
    EXPECT_EQ(readout.x, at.x());
    EXPECT_EQ(readout.text.toStdString(), c.text);
    // The time written lies within the pixel the mouse is on.
    const ChartPixels pixels = PixelsNow(*wnd);
    EXPECT_LE(std::fabs(readout.time - pixels.TimeAt(at.x())), pixels.TimePerPixel() / 2 * 1.000001);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeCursorReadout,
    ::testing::Values(CursorCase{"a whole time at the fit", 0, 10, "10"},
                      CursorCase{"the start of the axis", 0, 0, "0"},
                      CursorCase{"a half at the fit", 0, 12.5, "12.5"},
                      CursorCase{"thousandths when zoomed in far", 400000, 7.353, "7.353"},
                      CursorCase{"a short decimal when zoomed in far", 400000, 0.0058, "0.0058"}),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return CaseName(info.index, info.param.what); });

TEST(TimeCursor, OnlyOverThePlotArea)
{
    auto wnd = CursorWindow(0);
    const QRectF plot = PixelsNow(*wnd).PlotRect();
    const int middle = PlotMiddleRow(*wnd);
    EXPECT_FALSE(wnd->m_pTimeCursor->ReadoutAt(QPoint(static_cast<int>(plot.left()) - 5, middle)).shown);
    EXPECT_FALSE(wnd->m_pTimeCursor->ReadoutAt(QPoint(static_cast<int>(plot.right()) + 5, middle)).shown);
    EXPECT_FALSE(wnd->m_pTimeCursor->ReadoutAt(QPoint(static_cast<int>(plot.center().x()), 2)).shown);
    EXPECT_FALSE(wnd->m_pTimeCursor
                     ->ReadoutAt(QPoint(static_cast<int>(plot.center().x()), static_cast<int>(plot.bottom()) + 5))
                     .shown);
    EXPECT_TRUE(wnd->m_pTimeCursor->ReadoutAt(QPoint(static_cast<int>(plot.center().x()), middle)).shown);
}

TEST(TimeCursor, DrawnOverTheChartAndGoneWhenTheMouseLeaves)
{
    auto wnd = CursorWindow(0);
    const QImage before = SeenOverViewport(*wnd);
    const int x = ColumnOfTime(*wnd, 10);
    HoverOverViewport(*wnd, QPoint(x, PlotMiddleRow(*wnd)));
    QApplication::processEvents();
    const QImage seen = SeenOverViewport(*wnd);
    const QRectF plot = PixelsNow(*wnd).PlotRect();
    const QRgb line = CTimeCursor::LineColor().rgb();
    const TimeReadout readout = wnd->m_pTimeCursor->Current();
    const QRect box = wnd->m_pTimeCursor->TextBox(readout, PixelsNow(*wnd), wnd->viewport()->rect());
    // The line spans the plot area in the mouse's column and no other
    // column above the time's box.
    EXPECT_GE(ColourInColumn(seen, x, line), static_cast<int>(plot.height()) - 3);
    EXPECT_EQ(ColourInColumn(seen, x - 3, line, 0, box.top() - 1), 0);
    EXPECT_EQ(ColourInColumn(seen, x + 3, line, 0, box.top() - 1), 0);
    EXPECT_EQ(ColourInColumn(before, x, line), 0);
    // The time's box sits at the axis and holds its text.
    // Just below the axis, or as near to it as the viewport allows.
    const int belowAxis = static_cast<int>(std::lround(PixelsNow(*wnd).AxisY())) + 1;
    EXPECT_EQ(box.top(), std::min(belowAxis, wnd->viewport()->height() - box.height()));
    EXPECT_LE(box.bottom(), wnd->viewport()->height() - 1);
    EXPECT_NEAR(box.center().x(), x, 1);
    int dark = 0;
    for (int y = box.top() + 1; y < box.bottom(); ++y)
        for (int bx = box.left() + 1; bx < box.right(); ++bx)
            dark += qGray(seen.pixel(bx, y)) < 100;
    EXPECT_GT(dark, 5);
    // The chart's own picture has none of it.
    EXPECT_EQ(ColourInColumn(ChartPictureOnly(*wnd), x, line), 0);

    MouseLeavesViewport(*wnd);
    QApplication::processEvents();
    EXPECT_FALSE(wnd->m_pTimeCursor->Current().shown);
    EXPECT_FALSE(wnd->m_pOverlay->isVisible());
    EXPECT_TRUE(SeenOverViewport(*wnd) == before);
}

TEST(TimeCursor, FollowsTheZoomUnderAStillMouse)
{
    auto wnd = CursorWindow(0);
    const QPoint at(ColumnOfTime(*wnd, 15), PlotMiddleRow(*wnd));
    HoverOverViewport(*wnd, at);
    const double before = wnd->m_pTimeCursor->Current().time;
    wnd->ZoomIn(); // about the centre: the time under the mouse changes
    const TimeReadout after = wnd->m_pTimeCursor->Current();
    ASSERT_TRUE(after.shown);
    EXPECT_NE(after.time, before);
    const ChartPixels pixels = PixelsNow(*wnd);
    EXPECT_LE(std::fabs(after.time - pixels.TimeAt(at.x())), pixels.TimePerPixel());
}

TEST(TimeCursor, HiddenWhileDragging)
{
    auto wnd = CursorWindow(3000);
    const QPoint at(600, PlotMiddleRow(*wnd));
    HoverOverViewport(*wnd, at);
    ASSERT_TRUE(wnd->m_pTimeCursor->Current().shown);
    Press(*wnd, at);
    MoveTo(*wnd, at + QPoint(40, 0));
    EXPECT_TRUE(wnd->IsTracking());
    EXPECT_FALSE(wnd->m_pTimeCursor->Current().shown);
    Release(*wnd, at + QPoint(40, 0));
    QApplication::processEvents();
    EXPECT_TRUE(wnd->m_pTimeCursor->Current().shown);
}

TEST(TimeCursor, HelpListsTheControlsThatReadTimes)
{
    auto wnd = MakeWindow(400, 300, true);
    PressKey(*wnd, Qt::Key_F1);
    auto* key = wnd->findChild<CHelpKey*>();
    ASSERT_NE(key, nullptr);
    ASSERT_NE(key->Window(), nullptr);
    QString text;
    for (const QLabel* label : key->Window()->findChildren<QLabel*>())
        text += label->text();
    for (const char* part : {"Over the plot", "Shift+drag", "M, then two clicks", "Escape: clear the markers",
                             "Ctrl+G", "a..b", "Alt+Left or Backspace / Alt+Right"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
}
