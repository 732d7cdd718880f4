// Hover details: the tooltip of a job's bar in the plot window.
#include "WindowTestSupport.h"

#include "view/JobTooltip.h"
#include "view/ViewCentre.h"

#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QToolTip>

namespace {

QPoint Centre(ChronalisWnd& wnd)
{
    return QPoint(wnd.viewport()->width() / 2, wnd.viewport()->height() / 2);
}

} // namespace

TEST(JobTooltip, DetailsOfTheJobUnderTheMouse)
{
    auto wnd = MakeWindow(800, 500, true);
    auto* tooltip = wnd->findChild<CJobTooltip*>();
    ASSERT_NE(tooltip, nullptr);
    wnd->SetZoom(3000);
    // Telemetry's first job: higher tasks run 0-7, so it first runs at 7;
    // preempted from 8 to 14 and completing at 25, after the horizon 20;
    // its deadline 12 is missed. Higher tasks run 0-7, 8-14, 15-18 and
    // 20-24 of it.
    ASSERT_TRUE(CentreViewOn(*wnd, true, 11, 3));
    EXPECT_EQ(tooltip->TextAt(Centre(*wnd)),
              "Telemetry, job 1\n"
              "release 0, start 7\n"
              "completion: not within the horizon\n"
              "deadline 12: missed\n"
              "preemptions: 4");
    // Logger's second job, released at 10, runs 11 to 14: Sensor has 10-11.
    ASSERT_TRUE(CentreViewOn(*wnd, true, 12, 2));
    EXPECT_EQ(tooltip->TextAt(Centre(*wnd)),
              "Logger, job 2\n"
              "release 10, start 11\n"
              "completion 14, response 4\n"
              "deadline 20: met\n"
              "preemptions: 1");
}

TEST(JobTooltip, NothingOutsideThePlotOrInZoomMode)
{
    auto wnd = MakeWindow(800, 500, true);
    auto* tooltip = wnd->findChild<CJobTooltip*>();
    wnd->SetZoom(3000);
    ASSERT_TRUE(CentreViewOn(*wnd, true, -5, 3)); // left of the plot: the names
    EXPECT_EQ(tooltip->TextAt(Centre(*wnd)), "");
    ASSERT_TRUE(CentreViewOn(*wnd, true, 11, 3));
    QHelpEvent show(QEvent::ToolTip, Centre(*wnd), wnd->viewport()->mapToGlobal(Centre(*wnd)));
    QApplication::sendEvent(wnd->viewport(), &show);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Telemetry, job 1")));
    RightClick(*wnd); // zoom mode
    QHelpEvent none(QEvent::ToolTip, Centre(*wnd), wnd->viewport()->mapToGlobal(Centre(*wnd)));
    QApplication::sendEvent(wnd->viewport(), &none);
    EXPECT_FALSE(QToolTip::isVisible());
}
