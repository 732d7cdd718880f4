// Centring the window on a time and a task's bars, and what the window then
// paints at the centre: at every zoom a bar that covers the centre fills it.
#include "WindowTestSupport.h"

#include "view/ViewCentre.h"

#include <gtest/gtest.h>

namespace {

QRgb CentrePixel(ChronalisWnd& wnd)
{
    QApplication::processEvents();
    const QImage image = wnd.viewport()->grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

struct CentreCase {
    const char* name;
    int zoom;
    double time;
    int row;
    QRgb colour;
};

void PrintTo(const CentreCase& c, std::ostream* os)
{
    *os << c.name;
}

class CentredWindow : public ::testing::TestWithParam<CentreCase> {};

TEST_P(CentredWindow, CentrePixelShowsTheBarAtThatTime)
{
    const CentreCase& c = GetParam();
    auto wnd = MakeWindow(800, 500, true);
    RecordingUi quiet;
    wnd->SetZoom(c.zoom);
    ASSERT_EQ(wnd->m_nZoom, c.zoom);
    ASSERT_TRUE(CentreViewOn(*wnd, true, c.time, c.row));
    EXPECT_EQ(CentrePixel(*wnd), c.colour);
}

// Telemetry (row 3) stands preempted from 8 to 14 (yellow) and runs 7 to 8
// and 14 to 15 (blue) in the example. (At 100 % its row lies too near the
// page's lower edge to be centred in a window of this size.)
INSTANTIATE_TEST_SUITE_P(
    Example, CentredWindow,
    ::testing::Values(CentreCase{"PreemptedAt5000", 5000, 11, 3, qRgb(255, 255, 0)},
                      CentreCase{"PreemptedAt2000", 2000, 11, 3, qRgb(255, 255, 0)},
                      CentreCase{"RunningAt2000", 2000, 7.5, 3, qRgb(0, 0, 255)},
                      // Far inside a long bar: its left edge lies millions of units off to the left.
                      CentreCase{"PreemptedAt600000", 600000, 11, 3, qRgb(255, 255, 0)},
                      CentreCase{"PreemptedAtTheLargestZoom", 1022611, 9, 3, qRgb(255, 255, 0)},
                      CentreCase{"RunningAt600000", 600000, 14.5, 3, qRgb(0, 0, 255)}));

TEST(CentreViewOn, RefusesARowPastTheChannelsAndAnUnscheduledWindow)
{
    auto wnd = MakeWindow(400, 300, true);
    EXPECT_FALSE(CentreViewOn(*wnd, true, 11, 4));
    auto empty = MakeWindow(400, 300, false);
    EXPECT_FALSE(CentreViewOn(*empty, true, 11, 0));
}

TEST(CentreViewOn, WithoutTimeOrRowTheCentreOfThePageIsShown)
{
    auto wnd = MakeWindow(400, 300, true);
    RecordingUi quiet;
    wnd->SetZoom(3000);
    ASSERT_TRUE(CentreViewOn(*wnd, false, 0, -1));
    const CPoint centre = wnd->GetLogicalCenter();
    const CSize total = wnd->GetTotalSize();
    EXPECT_NEAR(centre.x, total.cx / 2, 2);
    EXPECT_NEAR(-centre.y, total.cy / 2, 2);
}

} // namespace
