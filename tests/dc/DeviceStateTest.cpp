// The state CDC keeps for every back end: selected objects, text settings,
// device capabilities, clipping and saved states.
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

namespace {

TEST(Selection, DefaultsAreBlackHairlineWhiteBrushAndStockFont)
{
    CRecordingDC dc;
    ASSERT_NE(dc.GetCurrentPen(), nullptr);
    EXPECT_EQ(dc.GetCurrentPen()->kind, GdiObject::Pen);
    EXPECT_EQ(dc.GetCurrentPen()->penStyle, PS_SOLID);
    EXPECT_EQ(dc.GetCurrentPen()->penWidth, 0);
    EXPECT_EQ(dc.GetCurrentPen()->color, RGB(0, 0, 0));
    ASSERT_NE(dc.GetCurrentBrush(), nullptr);
    EXPECT_FALSE(dc.GetCurrentBrush()->hollow);
    EXPECT_EQ(dc.GetCurrentBrush()->color, RGB(255, 255, 255));
    EXPECT_EQ(dc.GetCurrentFont(), GetStockObject(SYSTEM_FONT));
}

TEST(Selection, ReturnsThePreviousObjectOfTheSameKind)
{
    CRecordingDC dc;
    HPEN defaultPen = dc.GetCurrentPen();
    HBRUSH defaultBrush = dc.GetCurrentBrush();
    HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    HPEN dotted = CreatePen(PS_DOT, 0, RGB(0, 0, 255));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    LOGFONT lf;
    lf.lfHeight = 30;
    HFONT font = CreateFontIndirect(lf);

    EXPECT_EQ(dc.SelectObject(red), defaultPen);
    EXPECT_EQ(dc.SelectObject(green), defaultBrush); // a brush does not disturb the pen
    EXPECT_EQ(dc.SelectObject(dotted), red);
    EXPECT_EQ(dc.SelectObject(font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(dc.GetCurrentPen(), dotted);
    EXPECT_EQ(dc.GetCurrentBrush(), green);
    EXPECT_EQ(dc.GetCurrentFont(), font);

    // The usual pattern: reselect what was there, then delete our own.
    EXPECT_EQ(dc.SelectObject(defaultPen), dotted);
    EXPECT_EQ(dc.SelectObject(defaultBrush), green);
    EXPECT_EQ(dc.GetCurrentPen(), defaultPen);
    DeleteObject(red);
    DeleteObject(dotted);
    DeleteObject(green);
    dc.SelectObject(GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(Selection, NullSelectsNothing)
{
    CRecordingDC dc;
    HPEN pen = dc.GetCurrentPen();
    EXPECT_EQ(dc.SelectObject(nullptr), nullptr);
    EXPECT_EQ(dc.GetCurrentPen(), pen);
}

TEST(TextSettings, EachSetterReturnsThePreviousValue)
{
    CRecordingDC dc;
    EXPECT_EQ(dc.SetTextAlign(TA_CENTER | TA_BASELINE), TA_LEFT | TA_TOP);
    EXPECT_EQ(dc.SetTextAlign(TA_LEFT), TA_CENTER | TA_BASELINE);
    EXPECT_EQ(dc.SetTextColor(RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetTextColor(RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetBkMode(OPAQUE), TRANSPARENT);
    EXPECT_EQ(dc.SetBkColor(RGB(9, 9, 9)), RGB(255, 255, 255));
}

TEST(TextSettings, UnknownBackgroundModeIsRejected)
{
    CRecordingDC dc;
    dc.SetBkMode(TRANSPARENT);
    EXPECT_EQ(dc.SetBkMode(7), 0);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
}

TEST(DeviceCaps, ReportsSizeResolutionAndMillimetres)
{
    // An A4 landscape page at 1200 dpi.
    CRecordingDC printer(CSize(14031, 9921), 1200, 1200, true);
    EXPECT_EQ(printer.GetDeviceCaps(HORZRES), 14031);
    EXPECT_EQ(printer.GetDeviceCaps(VERTRES), 9921);
    EXPECT_EQ(printer.GetDeviceCaps(HORZSIZE), 297);
    EXPECT_EQ(printer.GetDeviceCaps(VERTSIZE), 210);
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSX), 1200);
    EXPECT_EQ(printer.GetDeviceCaps(LOGPIXELSY), 1200);
    EXPECT_EQ(printer.GetDeviceCaps(12345), 0);
    EXPECT_TRUE(printer.IsPrinting());
    EXPECT_FALSE(CRecordingDC().IsPrinting());
}

TEST(Clipping, ClipBoxIsTheDeviceInLogicalUnits)
{
    CRecordingDC dc(CSize(800, 600), 96, 96);
    CRect box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 800, 600));

    dc.SetMapMode(MM_LOMETRIC);
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 2117, -1588)); // top > bottom: y grows upward

    dc.SetViewportOrg(-96, -96); // scrolled one inch right and down
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(254, -254, 2371, -1842));
}

TEST(Clipping, IntersectNarrowsTheClipBox)
{
    CRecordingDC dc(CSize(800, 600), 96, 96);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(0, 10);
    EXPECT_EQ(dc.IntersectClipRect(0, 0, 254, -254), SIMPLEREGION);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 254, -254));
    // Corners in either order; only ever narrows.
    EXPECT_EQ(dc.IntersectClipRect(127, -1000, 2000, 0), SIMPLEREGION);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(127, 0, 254, -254));
}

TEST(Clipping, DisjointIntersectionLeavesNothingVisible)
{
    CRecordingDC dc(CSize(100, 100));
    EXPECT_EQ(dc.IntersectClipRect(200, 200, 300, 300), NULLREGION);
    CRect box(1, 2, 3, 4);
    EXPECT_EQ(dc.GetClipBox(&box), NULLREGION);
    EXPECT_TRUE(box.IsRectEmpty());
}

TEST(SavedStates, RestoreBringsBackObjectsSettingsMappingAndClip)
{
    CRecordingDC dc(CSize(800, 600));
    HPEN pen = CreatePen(PS_DOT, 0, RGB(1, 1, 1));
    HPEN defaultPen = dc.GetCurrentPen();

    const int level = dc.SaveDC();
    EXPECT_EQ(level, 1);
    dc.SelectObject(pen);
    dc.SetTextAlign(TA_RIGHT);
    dc.SetTextColor(RGB(9, 9, 9));
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(3, 4);
    dc.IntersectClipRect(0, 0, 100, -100);
    dc.MoveTo(7, 7);

    EXPECT_TRUE(dc.RestoreDC(level));
    EXPECT_EQ(dc.GetCurrentPen(), defaultPen);
    EXPECT_EQ(dc.GetTextAlign(), TA_LEFT | TA_TOP);
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(0, 0));
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 800, 600));
    DeleteObject(pen);
}

TEST(SavedStates, RelativeAndAbsoluteLevels)
{
    CRecordingDC dc;
    EXPECT_FALSE(dc.RestoreDC(-1)); // nothing saved yet
    dc.SetTextColor(RGB(1, 0, 0));
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SetTextColor(RGB(2, 0, 0));
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetTextColor(RGB(3, 0, 0));
    EXPECT_EQ(dc.SaveDC(), 3);
    dc.SetTextColor(RGB(4, 0, 0));

    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextColor(), RGB(3, 0, 0));
    // Level 1 drops level 2 with it.
    EXPECT_TRUE(dc.RestoreDC(1));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 0, 0));
    EXPECT_FALSE(dc.RestoreDC(2));
    EXPECT_FALSE(dc.RestoreDC(0));
    EXPECT_EQ(dc.SaveDC(), 1);
}

} // namespace
