// Logical <-> device conversion: the free functions and CDC's origins.
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

namespace {

// Checks the conversion between logical units and pixels on two levels. The table rows go through
// the free functions, which take mode and resolution as arguments, once forward and once there and
// back. The later tests use a CRecordingDC, which keeps the mode and both origins between calls,
// so each test sets these before it converts. Expected values are worked out by hand from units
// per inch, mostly at 96 dpi.
struct PointCase {
    int mapMode;
    int dpi;
    CPoint logical;
    CPoint device;
};

class PointConversion : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointConversion, LogicalToDevice)
{
    const PointCase& c = GetParam();
    EXPECT_EQ(LogicalPointToDevice(c.mapMode, c.logical, c.dpi, c.dpi), c.device);
}

// Only the pixel is compared, not the logical point, because rounding can move the latter: pixel
// 1119 is 2960.69 units and comes back as 2961, where the table started from 2960.
TEST_P(PointConversion, DevicePointsSurviveTheRoundTrip)
{
    const PointCase& c = GetParam();
    // Pixels are coarser than logical units in every case of the table, so
    // device -> logical -> device gives the same pixel back.
    const CPoint back = DevicePointToLogical(c.mapMode, c.device, c.dpi, c.dpi);
    // In the 1200 dpi row, 47 pixels are 9.95 units, which round to 10, and 10 units are 47.24
    // pixels, so 47 again.
    const CPoint again = LogicalPointToDevice(c.mapMode, back, c.dpi, c.dpi);
    EXPECT_EQ(again, c.device);
}

INSTANTIATE_TEST_SUITE_P(Table, PointConversion,
                         ::testing::Values(
                             // 254 units of 0.1 mm are one inch: 96 pixels at 96 dpi; y flips.
                             PointCase{MM_LOMETRIC, 96, CPoint(254, -254), CPoint(96, 96)},
                             PointCase{MM_LOMETRIC, 96, CPoint(-254, 254), CPoint(-96, -96)},
                             PointCase{MM_LOMETRIC, 96, CPoint(2960, -2100), CPoint(1119, 794)},
                             // A printer at 1200 dpi: 10 units = 47.24 pixels.
                             PointCase{MM_LOMETRIC, 1200, CPoint(10, -10), CPoint(47, 47)},
                             // Halves round away from zero: 1 unit at 127 dpi is 0.5 pixel.
                             PointCase{MM_LOMETRIC, 127, CPoint(1, -1), CPoint(1, 1)},
                             PointCase{MM_LOMETRIC, 127, CPoint(-1, 1), CPoint(-1, -1)},
                             PointCase{MM_HIMETRIC, 96, CPoint(2540, -2540), CPoint(96, 96)},
                             PointCase{MM_LOENGLISH, 96, CPoint(100, 50), CPoint(96, -48)},
                             PointCase{MM_TWIPS, 96, CPoint(1440, -720), CPoint(96, 48)},
                             // MM_TEXT is one pixel per unit, y downward.
                             PointCase{MM_TEXT, 96, CPoint(37, -5), CPoint(37, -5)},
                             PointCase{MM_TEXT, 1200, CPoint(37, 5), CPoint(37, 5)}));

TEST(UnitConversion, DeviceToLogicalRoundsToNearest)
{
    // One pixel at 96 dpi is 2.6458 units.
    EXPECT_EQ(DevicePointToLogical(MM_LOMETRIC, CPoint(1, 1), 96, 96), CPoint(3, -3));
    // Rounding applies to the whole coordinate, not to each pixel: 96 pixels give exactly 254, not
    // 96 times the rounded 3.
    EXPECT_EQ(DevicePointToLogical(MM_LOMETRIC, CPoint(96, 96), 96, 96), CPoint(254, -254));
}

TEST(UnitConversion, SizesAreMagnitudes)
{
    // The y of -508 loses its sign instead of flipping it as a point's would.
    EXPECT_EQ(LogicalSizeToDevice(MM_LOMETRIC, CSize(254, -508), 96, 96), CSize(96, 192));
    EXPECT_EQ(DeviceSizeToLogical(MM_LOMETRIC, CSize(-96, 192), 96, 96), CSize(254, 508));
    EXPECT_EQ(DeviceSizeToLogical(MM_TEXT, CSize(-5, 7), 96, 96), CSize(5, 7));
}

TEST(UnitConversion, RectanglesConvertCornerByCorner)
{
    // A device rectangle has top > bottom in logical units of a y-up mode.
    EXPECT_EQ(DeviceRectToLogical(MM_LOMETRIC, CRect(0, 0, 96, 48), 96, 96), CRect(0, 0, 254, -127));
    // The corners are not reordered: bottom -127 turns into 48 below top 0 only because the mode
    // flips y.
    EXPECT_EQ(LogicalRectToDevice(MM_LOMETRIC, CRect(0, 0, 254, -127), 96, 96), CRect(0, 0, 96, 48));
}

TEST(UnitConversion, ModeProperties)
{
    EXPECT_EQ(LogicalUnitsPerInch(MM_LOMETRIC), 254);
    // MM_TEXT has no physical scale and reports 0, so nobody may divide by this value without
    // checking the mode first.
    EXPECT_EQ(LogicalUnitsPerInch(MM_TEXT), 0);
    EXPECT_TRUE(IsYUpMapMode(MM_LOMETRIC));
    EXPECT_FALSE(IsYUpMapMode(MM_TEXT));
}

TEST(DeviceContextMapping, ViewportOriginIsAddedInPixels)
{
    CRecordingDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    EXPECT_EQ(dc.SetViewportOrg(10, 500), CPoint(0, 0));
    CPoint p(254, -254);
    dc.LPtoDP(&p);
    // 254 units are 96 pixels, and the origin adds 10 and 500; y is flipped before the origin is
    // added.
    EXPECT_EQ(p, CPoint(106, 596));
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(254, -254));

    CPoint origin(10, 500);
    dc.DPtoLP(&origin);
    EXPECT_EQ(origin, CPoint(0, 0));
}

TEST(DeviceContextMapping, WindowOriginIsSubtractedInLogicalUnits)
{
    CRecordingDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetWindowOrg(254, 0);
    dc.SetViewportOrg(5, 5);
    CPoint p(508, -254);
    dc.LPtoDP(&p);
    // The window origin comes off first: 508 - 254 = 254 units, which are 96 pixels, plus 5 from
    // the viewport origin.
    EXPECT_EQ(p, CPoint(101, 101));
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(508, -254));
}

TEST(DeviceContextMapping, RectsAndSizesThroughTheContext)
{
    CRecordingDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(0, 100);
    CRect rc(0, 0, 254, -254);
    dc.LPtoDP(&rc);
    EXPECT_EQ(rc, CRect(0, 100, 96, 196));
    // Sizes ignore the origins.
    CSize size(254, 254);
    dc.LPtoDP(&size);
    EXPECT_EQ(size, CSize(96, 96));
    dc.DPtoLP(&size);
    EXPECT_EQ(size, CSize(254, 254));
}

TEST(DeviceContextMapping, ScalesFollowTheMode)
{
    // Different resolutions across and down make a mix-up of the two axes show.
    CRecordingDC dc(CSize(100, 100), 1200, 600);
    EXPECT_DOUBLE_EQ(dc.DeviceScaleX(), 1.0);
    dc.SetMapMode(MM_LOMETRIC);
    EXPECT_DOUBLE_EQ(dc.DeviceScaleX(), 1200.0 / 254.0);
    EXPECT_DOUBLE_EQ(dc.DeviceScaleY(), 600.0 / 254.0);
}

TEST(DeviceContextMapping, SetMapModeReturnsPreviousAndRejectsUnknownModes)
{
    CRecordingDC dc;
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.SetMapMode(MM_LOMETRIC), MM_TEXT);
    // 0 is the failure value, no mode having that number, and the mode set before stays in force.
    EXPECT_EQ(dc.SetMapMode(42), 0);
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
}

} // namespace
