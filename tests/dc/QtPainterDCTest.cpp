// The painter back end drawing into images at known pixels.
#include "platform/QtPainterDC.h"
#include "CaseName.h"
#include "ImageProbe.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace {

// A white image with a painter device context on it.
class PainterFixture : public ::testing::Test {
protected:
    // Each test calls this before it touches m_dc. The order is fixed: the painter is opened on
    // the finished image, and the context is given a pointer to that painter.
    void Open(int width, int height, int dpi = 96, bool printing = false)
    {
        m_image = WhiteImage(width, height, dpi);
        m_painter = std::make_unique<QPainter>(&m_image);
        m_dc = std::make_unique<CQtPainterDC>(m_painter.get(), printing);
    }
    // Finishes painting; the image is ready to probe.
    QImage& Finish()
    {
        // Taken down in the reverse order of Open, since the context works through the painter and
        // the painter must stop before the pixels are read. m_dc is null from here on, so anything
        // asked of the context has to be asked earlier.
        m_dc.reset();
        m_painter.reset();
        return m_image;
    }
    // Serves the tests that only measure and never call Finish; after an earlier Finish both
    // pointers are null and the resets do nothing.
    void TearDown() override { Finish(); }

    // Declared first so that it is destroyed last, after the painter that draws on it.
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<CQtPainterDC> m_dc;
};

struct LineCase {
    CPoint from;
    CPoint to;
    CRect inkBox; // pixels drawn: the start point yes, the end point no
};

class PainterLine : public PainterFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PainterLine, DrawsFromStartUpToButNotIncludingTheEnd)
{
    const LineCase& c = GetParam();
    Open(40, 40);
    m_dc->MoveTo(c.from);
    m_dc->LineTo(c.to);
    const QImage& image = Finish();
    EXPECT_EQ(InkBox(image), c.inkBox);
    EXPECT_TRUE(IsInk(image, c.from.x, c.from.y));
    // The end point is inside the 40 x 40 image in every row of the table, so its pixel can be
    // read.
    EXPECT_FALSE(IsInk(image, c.to.x, c.to.y));
}

// Each line appears in both directions, because the excluded pixel changes sides: from 2 to 10 the
// columns 2 to 9 are inked, from 10 to 2 the columns 3 to 10, which makes the box 3 to 11.
INSTANTIATE_TEST_SUITE_P(Table, PainterLine,
                         ::testing::Values(LineCase{CPoint(2, 5), CPoint(10, 5), CRect(2, 5, 10, 6)},
                                           LineCase{CPoint(10, 5), CPoint(2, 5), CRect(3, 5, 11, 6)},
                                           LineCase{CPoint(7, 3), CPoint(7, 20), CRect(7, 3, 8, 20)},
                                           LineCase{CPoint(7, 20), CPoint(7, 3), CRect(7, 4, 8, 21)},
                                           LineCase{CPoint(2, 2), CPoint(12, 12), CRect(2, 2, 12, 12)},
                                           LineCase{CPoint(12, 12), CPoint(2, 2), CRect(3, 3, 13, 13)}),
                         [](const auto& info) {
                             const LineCase& k = info.param;
                             // Google Test accepts only letters, digits and underscores in a
                             // parameter name, so this text with its blanks cannot be returned as
                             // it is.
                             return CaseName(info.index,
                                             std::to_string(k.from.x) + " " + std::to_string(k.from.y) + " to "
                                                 + std::to_string(k.to.x) + " " + std::to_string(k.to.y));
                         });

TEST_F(PainterFixture, LineIsDrawnInTheSelectedPen)
{
    Open(20, 20);
    HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    HPEN old = m_dc->SelectObject(red);
    m_dc->MoveTo(0, 10);
    // The end lies one past the last column, so the whole row from 0 to 19 is drawn.
    m_dc->LineTo(20, 10);
    // The old pen goes back before the red one is deleted, since a GDI object must not be deleted
    // while it is selected.
    m_dc->SelectObject(old);
    DeleteObject(red);
    const QImage& image = Finish();
    EXPECT_EQ(QColor(image.pixel(5, 10)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(5, 9)), QColor(Qt::white));
}

TEST_F(PainterFixture, FillRectInMetricUnitsCoversItsPixelsExactly)
{
    // One inch square, drawn y-up from a viewport origin at (10, 110).
    Open(200, 200);
    m_dc->SetMapMode(MM_LOMETRIC);
    m_dc->SetViewportOrg(10, 110);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // With y upward, top 0 lands on pixel row 110 and bottom 254 on 110 - 96 = 14, so the
    // rectangle reaches the device upside down and must be filled all the same.
    m_dc->FillRect(CRect(0, 0, 254, 254), blue);
    DeleteObject(blue);
    const QImage& image = Finish();
    EXPECT_EQ(InkBox(image), CRect(10, 14, 106, 110));
    EXPECT_EQ(QColor(image.pixel(10, 14)), QColor(0, 0, 255));
    // The last pixel inside the excluded right and bottom edges, 106 and 110.
    EXPECT_EQ(QColor(image.pixel(105, 109)), QColor(0, 0, 255));
}

TEST_F(PainterFixture, HollowBrushLeavesTheInteriorAlone)
{
    Open(40, 40);
    HBRUSH old = m_dc->SelectObject(GetStockObject(HOLLOW_BRUSH));
    m_dc->Rectangle(5, 5, 25, 25);
    m_dc->SelectObject(old);
    // A hollow brush must fill nothing here either: any ink from this call would stretch the box
    // below to 35.
    m_dc->FillRect(CRect(30, 30, 35, 35), GetStockObject(HOLLOW_BRUSH));
    const QImage& image = Finish();
    EXPECT_EQ(InkBox(image), CRect(5, 5, 25, 25)); // right and bottom excluded
    EXPECT_TRUE(IsInk(image, 5, 15));
    EXPECT_TRUE(IsInk(image, 24, 15));
    EXPECT_FALSE(IsInk(image, 15, 15));
}

TEST_F(PainterFixture, PolygonOutlineInPenInteriorInBrush)
{
    Open(40, 40);
    HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HPEN oldPen = m_dc->SelectObject(red);
    HBRUSH oldBrush = m_dc->SelectObject(green);
    const CPoint square[] = {CPoint(5, 5), CPoint(30, 5), CPoint(30, 30), CPoint(5, 30)};
    m_dc->Polygon(square, 4);
    m_dc->SelectObject(oldPen);
    m_dc->SelectObject(oldBrush);
    DeleteObject(red);
    DeleteObject(green);
    const QImage& image = Finish();
    // This pixel is on the edge from the last point back to the first, so it also shows that the
    // outline is closed without repeating the first point.
    EXPECT_EQ(QColor(image.pixel(5, 15)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(15, 15)), QColor(0, 255, 0));
    // The outline runs through the points themselves, so column and row 30 are inked and the box
    // ends at 31, unlike a Rectangle, which leaves its right and bottom out.
    EXPECT_EQ(InkBox(image), CRect(5, 5, 31, 31));
}

TEST_F(PainterFixture, DottedPenLeavesGaps)
{
    Open(60, 10);
    HPEN dotted = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    HPEN old = m_dc->SelectObject(dotted);
    m_dc->MoveTo(0, 5);
    m_dc->LineTo(60, 5);
    m_dc->SelectObject(old);
    DeleteObject(dotted);
    const QImage& image = Finish();
    int ink = 0;
    for (int x = 0; x < 60; ++x)
        ink += IsInk(image, x, 5) ? 1 : 0;
    // A solid line would ink all 60 pixels and a missing one none; the wide bounds ask for dots
    // and gaps without fixing their pattern.
    EXPECT_GT(ink, 10);
    EXPECT_LT(ink, 50);
}

TEST_F(PainterFixture, HairlinesHaveRealWidthOnAPrinterResolution)
{
    // At 1200 dpi a width-0 pen is about 1200 / 96 = 12.5 pixels wide, and
    // a dotted one still shows gaps.
    Open(600, 100, 1200, true);
    EXPECT_TRUE(m_dc->IsPrinting());
    // No pen is selected for this line, so it is drawn with the one a new context starts with.
    m_dc->MoveTo(0, 20);
    m_dc->LineTo(600, 20);
    HPEN dotted = CreatePen(PS_DOT, 0, RGB(0, 0, 0));
    HPEN old = m_dc->SelectObject(dotted);
    m_dc->MoveTo(0, 70);
    m_dc->LineTo(600, 70);
    m_dc->SelectObject(old);
    DeleteObject(dotted);
    const QImage& image = Finish();
    int thickness = 0;
    // Column 300 is scanned only down to row 49, which leaves the dotted line at row 70 out of the
    // count.
    for (int y = 0; y < 50; ++y)
        thickness += IsInk(image, 300, y) ? 1 : 0;
    EXPECT_GE(thickness, 12);
    EXPECT_LE(thickness, 14);
    int dottedInk = 0;
    for (int x = 0; x < 600; ++x)
        dottedInk += IsInk(image, x, 70) ? 1 : 0;
    EXPECT_GT(dottedInk, 100);
    // A solid line would ink all 600 pixels; one whose wide dots had run together would come close
    // to that.
    EXPECT_LT(dottedInk, 500);
}

TEST_F(PainterFixture, DiscIsFilledAndCircleIsNot)
{
    Open(60, 30);
    HBRUSH black = GetStockObject(BLACK_BRUSH);
    HBRUSH old = m_dc->SelectObject(black);
    m_dc->Ellipse(2, 2, 22, 22);
    m_dc->SelectObject(old);
    // Arc draws with the pen only, so no brush has to be changed for the circle.
    m_dc->Arc(32, 2, 52, 22, 42, 22, 42, 22); // full circle: start == end
    const QImage& image = Finish();
    // Both cover their square, right and bottom excluded.
    EXPECT_EQ(InkBox(image.copy(0, 0, 30, 30)), CRect(2, 2, 22, 22));
    // The copy starts at column 30, so the circle's 32 to 52 reads as 2 to 22, the same box as the
    // disc's.
    EXPECT_EQ(InkBox(image.copy(30, 0, 30, 30)), CRect(2, 2, 22, 22));
    EXPECT_TRUE(IsInk(image, 12, 12));
    EXPECT_FALSE(IsInk(image, 42, 12));
}

// A font of the given height, selected for the fixture's lifetime.
class TextFixture : public PainterFixture {
protected:
    // Needs Open first, and is called once per test: a second call would put the fixture's own
    // font in m_old. The height is in logical units, positive for the cell and negative for the
    // em; the escapement is in tenths of a degree.
    void SelectFont(int height, int escapement = 0)
    {
        LOGFONT lf;
        lf.lfHeight = height;
        lf.lfEscapement = escapement;
        lf.lfFaceName = "Arial";
        m_font.CreateFontIndirect(lf);
        m_old = m_dc->SelectObject(m_font);
    }
    void TearDown() override
    {
        // After Finish the context is gone and there is nothing to restore. In tests that only
        // measure it is still alive, and the font has to leave it before the base class takes it
        // down.
        if (m_dc && m_old)
            m_dc->SelectObject(m_old);
        PainterFixture::TearDown();
    }
    // As a member of the derived class this is destroyed before the base's m_dc, so the restoring
    // is done in TearDown and cannot be left to the destructors.
    CFont m_font;
    HFONT m_old = nullptr;
};

TEST_F(TextFixture, TopAlignedTextStaysUprightBelowItsPointInYUpMode)
{
    Open(300, 200);
    m_dc->SetMapMode(MM_LOMETRIC);
    SelectFont(60); // 6 mm cell
    m_dc->SetBkMode(TRANSPARENT);
    m_dc->SetTextAlign(TA_LEFT | TA_TOP);
    m_dc->TextOut(100, -100, "Hg", 2);
    CPoint ref(100, -100);
    m_dc->LPtoDP(&ref);
    // Measured while the context still exists, and in logical units, hence the conversion to
    // pixels further down.
    const CSize extent = m_dc->GetTextExtent("Hg", 2);
    // 60 units of 0.1 mm at 96 dpi are 22.7 pixels, rounded to 23.
    const int cellPixels = static_cast<int>(std::lround(60 * 96 / 254.0));
    const QImage& image = Finish();
    const CRect ink = InkBox(image);
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_GE(ink.top, ref.y); // every glyph pixel below the point
    EXPECT_LE(ink.bottom, ref.y + cellPixels + 1);
    EXPECT_GE(ink.left, ref.x);
    EXPECT_LE(ink.right, ref.x + static_cast<int>(std::lround(extent.cx * 96 / 254.0)) + 1);
    // Upright: "H" stands on the baseline and the "g" descends below it, so
    // the ink is taller than half the cell and starts near the top.
    EXPECT_GT(ink.Height(), cellPixels / 2);
}

TEST_F(TextFixture, BottomAlignedTextLiesAboveItsPointInYUpMode)
{
    Open(300, 200);
    m_dc->SetMapMode(MM_LOMETRIC);
    SelectFont(60);
    m_dc->SetTextAlign(TA_LEFT | TA_BOTTOM);
    m_dc->SetBkMode(TRANSPARENT);
    m_dc->TextOut(100, -300, "Hg", 2);
    CPoint ref(100, -300);
    m_dc->LPtoDP(&ref);
    const QImage& image = Finish();
    const CRect ink = InkBox(image);
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_LE(ink.bottom, ref.y + 1);
    // 24 is the 23-pixel cell of a height of 60 units, plus one pixel for rounding.
    EXPECT_GE(ink.top, ref.y - 24);
}

TEST_F(TextFixture, EscapementTurnsTheTextCounterClockwise)
{
    Open(200, 200);
    // 900 tenths of a degree is a quarter turn.
    SelectFont(20, 900);
    m_dc->SetBkMode(TRANSPARENT);
    m_dc->TextOut(100, 150, "HHHHHH", 6);
    // The extent is that of the unturned text, so cx limits the height of the ink below and cy its
    // width.
    const CSize extent = m_dc->GetTextExtent("HHHHHH", 6);
    const QImage& image = Finish();
    const CRect ink = InkBox(image);
    ASSERT_FALSE(ink.IsRectEmpty());
    // Runs upward from the point, the top of the letters facing left: the
    // cell lies right of x = 100 and above y = 150.
    EXPECT_GT(ink.Height(), ink.Width());
    EXPECT_LE(ink.bottom, 151);
    EXPECT_GE(ink.top, 150 - extent.cx - 1);
    EXPECT_GE(ink.left, 99);
    EXPECT_LE(ink.right, 100 + extent.cy + 1);
}

TEST_F(TextFixture, OpaqueModePaintsTheCellTransparentDoesNot)
{
    Open(200, 60);
    SelectFont(20);
    m_dc->SetBkColor(RGB(255, 255, 0));
    m_dc->SetBkMode(OPAQUE);
    m_dc->TextOut(10, 10, "ii", 2);
    // The background colour stays yellow, so the mode is the only thing that differs between the
    // two texts.
    m_dc->SetBkMode(TRANSPARENT);
    m_dc->TextOut(110, 10, "ii", 2);
    const CSize extent = m_dc->GetTextExtent("ii", 2);
    const QImage& image = Finish();
    // The yellow cell fills the whole extent; nothing yellow on the right.
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(image.pixel(10 + extent.cx - 1, 10 + extent.cy - 1)), QColor(255, 255, 0));
    // The top left corner of the second cell, where the cell would be painted but the letter has
    // no ink.
    EXPECT_EQ(QColor(image.pixel(110, 10)), QColor(Qt::white));
}

TEST_F(TextFixture, TextIsDrawnInTheTextColour)
{
    Open(100, 60);
    SelectFont(40);
    m_dc->SetBkMode(TRANSPARENT);
    m_dc->SetTextColor(RGB(0, 0, 255));
    // The letter is a single upright stem, so the middle of its ink box falls inside the stem,
    // away from the blended edges.
    m_dc->TextOut(10, 10, "I", 1);
    const QImage& image = Finish();
    const CRect ink = InkBox(image);
    ASSERT_FALSE(ink.IsRectEmpty());
    // The middle of the stem is solid text colour.
    EXPECT_EQ(QColor(image.pixel((ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2)), QColor(0, 0, 255));
}

TEST_F(TextFixture, MeasuredWidthMatchesWhatIsDrawn)
{
    // The same text drawn left-aligned at x and right-aligned at x + width
    // must cover the same pixels.
    Open(400, 100);
    SelectFont(40);
    m_dc->SetBkMode(TRANSPARENT);
    const char* text = "Period=12.5";
    const int len = static_cast<int>(std::strlen(text));
    const CSize extent = m_dc->GetTextExtent(text, len);
    m_dc->TextOut(20, 10, text, len);
    m_dc->SetTextAlign(TA_RIGHT | TA_TOP);
    // With a right edge at 20 + width the text should start at 20 again. The cells take rows 10 to
    // 50 and 55 to 95, so cutting the image at row 50 separates them.
    m_dc->TextOut(20 + extent.cx, 55, text, len);
    const QImage image = Finish();
    const QImage upper = image.copy(0, 0, 400, 50);
    const QImage lower = image.copy(0, 50, 400, 50);
    const CRect a = InkBox(upper);
    const CRect b = InkBox(lower);
    ASSERT_FALSE(a.IsRectEmpty());
    EXPECT_NEAR(a.left, b.left, 1);
    EXPECT_NEAR(a.right, b.right, 1);
}

TEST_F(TextFixture, TextIsAsWideAsItsCharacters)
{
    // No kerning: the chart draws labels character by character.
    Open(10, 10);
    // At this size a kerned "AV" would be narrower by many pixels, far more than the tolerance of
    // 2.
    SelectFont(200);
    const int av = m_dc->GetTextExtent("AVAV", 4).cx;
    const int a = m_dc->GetTextExtent("A", 1).cx;
    const int v = m_dc->GetTextExtent("V", 1).cx;
    EXPECT_NEAR(av, 2 * (a + v), 2);
}

// Both heights are in logical units of the mode, so the resolution must not change the result: 35
// units are 13.2 pixels at 96 dpi and 165 at 1200, and the cell is 35 in both rows.
struct CellCase {
    int mapMode;
    int dpi;
    int lfHeight;
    int expectedCell;
};

class PainterCellHeight : public TextFixture, public ::testing::WithParamInterface<CellCase> {};

TEST_P(PainterCellHeight, PositiveHeightIsTheCellNegativeTheEm)
{
    const CellCase& c = GetParam();
    // Nothing is drawn, so a tiny image will do; only its resolution matters.
    Open(10, 10, c.dpi);
    // The mode is set before the font because the height is meant in its units.
    m_dc->SetMapMode(c.mapMode);
    SelectFont(c.lfHeight);
    const CSize extent = m_dc->GetTextExtent("Xy", 2);
    EXPECT_NEAR(extent.cy, c.expectedCell, 1);
    EXPECT_GT(extent.cx, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PainterCellHeight,
                         ::testing::Values(CellCase{MM_TEXT, 96, 20, 20}, CellCase{MM_TEXT, 96, 13, 13},
                                           CellCase{MM_LOMETRIC, 96, 35, 35}, CellCase{MM_LOMETRIC, 96, 100, 100},
                                           CellCase{MM_LOMETRIC, 1200, 35, 35},
                                           // An em of 179 is a cell of about 200 for Arial metrics.
                                           CellCase{MM_TEXT, 96, -179, 200}, CellCase{MM_LOMETRIC, 1200, -179, 200}),
                         [](const auto& info) {
                             const CellCase& k = info.param;
                             return CaseName(info.index,
                                             "mode" + std::to_string(k.mapMode) + " dpi" + std::to_string(k.dpi)
                                                 + " height" + std::to_string(k.lfHeight));
                         });

TEST_F(TextFixture, ArialResolvesToAMetricCompatibleFace)
{
    Open(10, 10);
    // A cell of 100 has an em of 89.5, and ten digits of 0.556 em make 497.6. A fallback face with
    // other widths would miss this.
    SelectFont(100);
    // Liberation Sans: "0" is 0.556 em, the em 0.895 of the cell.
    EXPECT_NEAR(m_dc->GetTextExtent("0000000000", 10).cx, 498, 6);
}

TEST_F(PainterFixture, ClipIntersectionConfinesDrawingUntilRestored)
{
    Open(100, 100);
    HBRUSH black = GetStockObject(BLACK_BRUSH);
    const int saved = m_dc->SaveDC();
    m_dc->IntersectClipRect(10, 20, 30, 40);
    m_dc->FillRect(CRect(0, 0, 100, 50), black);
    m_dc->RestoreDC(saved);
    // These rows lie wholly outside the clip, so they are inked only if RestoreDC has really
    // lifted it.
    m_dc->FillRect(CRect(0, 60, 100, 70), black);
    const QImage& image = Finish();
    EXPECT_EQ(InkBox(image.copy(0, 0, 100, 50)), CRect(10, 20, 30, 40));
    // The copy starts at row 50, so rows 60 to 70 read as 10 to 20.
    EXPECT_EQ(InkBox(image.copy(0, 50, 100, 50)), CRect(0, 10, 100, 20));
}

TEST(PainterClip, StartsFromThePaintersClipAndLeavesThePainterAsFound)
{
    QImage image = WhiteImage(100, 100);
    QPainter painter(&image);
    // QRect takes a width and a height, so this clip ends at 60, as the CRect below shows.
    painter.setClipRect(QRect(10, 10, 50, 50));
    {
        CQtPainterDC dc(&painter);
        CRect box;
        dc.GetClipBox(&box);
        EXPECT_EQ(box, CRect(10, 10, 60, 60));
        // The device size is the whole image's, whatever the clip.
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 100);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
        dc.IntersectClipRect(0, 0, 20, 20);
        dc.GetClipBox(&box);
        // The new rectangle is cut with the painter's own clip, so the corner stays at 10,10 and
        // does not widen to 0,0.
        EXPECT_EQ(box, CRect(10, 10, 20, 20));
    }
    // Read after the block, once the context is destroyed: its narrower clip must not stay on the
    // painter.
    EXPECT_EQ(painter.clipBoundingRect().toAlignedRect(), QRect(10, 10, 50, 50));
    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing));
}

} // namespace

namespace {

TEST(PainterDevices, PdfPageReportsMillimetresPixelsAndResolution)
{
    // The page the plot window prints on: A4 landscape, full page, 1200 dpi.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // Set before the painter opens the page, so that the page is measured in these units from the
    // start.
    pdf.setResolution(1200);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    QPainter painter(&pdf);
    {
        CQtPainterDC dc(&painter, true);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 297);
        EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 210);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 1200);
        // 297 mm / 25.4 * 1200 = 14031.5 pixels.
        EXPECT_NEAR(dc.GetDeviceCaps(HORZRES), 14031, 2);
        // The page's size in 0.1 mm reaches its far corner, within the
        // rounding of the page to whole millimetres.
        dc.SetMapMode(MM_LOMETRIC);
        // Millimetres times 10 are the mode's units; y is negative because the page extends
        // downward from the origin while the mode counts upward.
        CPoint corner(dc.GetDeviceCaps(HORZSIZE) * 10, -dc.GetDeviceCaps(VERTSIZE) * 10);
        dc.LPtoDP(&corner);
        EXPECT_NEAR(corner.x, dc.GetDeviceCaps(HORZRES), 6);
        EXPECT_NEAR(corner.y, dc.GetDeviceCaps(VERTRES), 6);
        dc.MoveTo(0, 0);
        dc.LineTo(2960, -2100);
    }
    // Ending the painter completes the document, so the buffer's size is checked only after this.
    painter.end();
    EXPECT_GT(buffer.size(), 0);
}

} // namespace

namespace {

// Whether the context says a drawing made again changes no pixel: only on an
// image painted 1:1 in opaque pixels, whatever the pen width, and only as
// long as whoever holds the painter has not turned on blending since.
struct OverwriteCase {
    const char* name;
    QImage::Format format;
    int dpi;
    bool writePixels;
    std::function<void(QPainter&)> afterOpening; // the painter's holder changes it
    bool overwrites;
};

// Google Test finds this overload by the argument's type and uses it in failure messages, where it
// would otherwise print the bytes of the struct.
void PrintTo(const OverwriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class PainterOverwrites : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(PainterOverwrites, OnlyOpaqueUnblendedImagePixels)
{
    const OverwriteCase& c = GetParam();
    QImage image = WhiteImage(40, 40, c.dpi).convertToFormat(c.format);
    QPainter painter(&image);
    CQtPainterDC dc(&painter, true, c.writePixels);
    // An empty function must not be called, as it would throw. The change comes after the context
    // was built, so the answer has to follow the painter's state at the time of asking, not that
    // at construction.
    if (c.afterOpening)
        c.afterOpening(painter);
    EXPECT_EQ(dc.OverwritesPixels(), c.overwrites);
}

// Each later row differs from the first in one thing only, so a wrong answer points at the format,
// the resolution, the direct writing or the painter's state.
INSTANTIATE_TEST_SUITE_P(
    Table, PainterOverwrites,
    ::testing::Values(
        OverwriteCase{"Rgb32", QImage::Format_RGB32, 96, true, nullptr, true},
        OverwriteCase{"PremultipliedArgb", QImage::Format_ARGB32_Premultiplied, 96, true, nullptr, true},
        OverwriteCase{"WidePensAt300Dpi", QImage::Format_RGB32, 300, true, nullptr, true},
        OverwriteCase{"PainterOnly", QImage::Format_RGB32, 96, false, nullptr, false},
        OverwriteCase{"SixteenBitImage", QImage::Format_RGB16, 96, true, nullptr, false},
        OverwriteCase{"AntialiasingTurnedOn", QImage::Format_RGB32, 96, true,
                      [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, true); }, false},
        OverwriteCase{"HalfOpacity", QImage::Format_RGB32, 96, true, [](QPainter& p) { p.setOpacity(0.5); }, false},
        OverwriteCase{"XorComposition", QImage::Format_RGB32, 96, true,
                      [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Xor); }, false}),
    [](const ::testing::TestParamInfo<OverwriteCase>& info) { return CaseName(info.index, info.param.name); });

TEST(PainterOverwritesDevices, NotOnAPdfPage)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    QPainter painter(&pdf);
    CQtPainterDC dc(&painter, true);
    EXPECT_FALSE(dc.OverwritesPixels());
}

// A line, a fill and a filled polygon in one colour, moved by shift pixels.
void DrawOverlappingShapes(CDC& dc, COLORREF colour, int shift)
{
    // These objects live on the stack and the context is handed their addresses, so both must be
    // deselected before the function returns.
    GdiObject pen = PenObject(PS_SOLID, 0, colour);
    GdiObject brush = SolidBrushObject(colour);
    HGDIOBJ oldPen = dc.SelectObject(&pen);
    HGDIOBJ oldBrush = dc.SelectObject(&brush);
    dc.MoveTo(2 + shift, 3);
    dc.LineTo(37, 31 - shift);
    dc.FillRect(CRect(5 + shift, 20, 14 + shift, 27), &brush);
    // The shift moves only some of the coordinates, so two drawings with different shifts overlap
    // without either covering the other.
    const CPoint triangle[] = {CPoint(20 + shift, 5), CPoint(34, 12 + shift), CPoint(22, 30)};
    dc.Polygon(triangle, 3);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// Paints the drawings, each a colour and a shift, in order, antialiased or not.
QImage PaintInOrder(int dpi, bool antialiased, std::initializer_list<std::pair<COLORREF, int>> drawings)
{
    QImage image = WhiteImage(40, 40, dpi);
    QPainter painter(&image);
    {
        CQtPainterDC dc(&painter, true);
        // Set on the painter itself, past the context, which is how blending is switched on behind
        // its back.
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        for (const auto& d : drawings)
            DrawOverlappingShapes(dc, d.first, d.second);
    }
    painter.end();
    return image;
}

class PainterRepeatedDrawing : public ::testing::TestWithParam<int> {};

TEST_P(PainterRepeatedDrawing, TheLastOfIdenticalDrawingsDecidesTheirPixels)
{
    // Red, blue over it, red again: the first red is left out without a
    // change, where the context says it overwrites pixels.
    const int dpi = GetParam();
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 255);
    // The blue drawing is shifted by 3, so parts of the first red stay visible until the last red
    // is drawn over them; without the shift the comparison would prove less.
    const QImage all = PaintInOrder(dpi, false, {{red, 0}, {blue, 3}, {red, 0}});
    const QImage last = PaintInOrder(dpi, false, {{blue, 3}, {red, 0}});
    EXPECT_TRUE(all == last);
    // With antialiasing the edges blend, and the first red shows: the
    // comparison sees it.
    EXPECT_FALSE(PaintInOrder(dpi, true, {{red, 0}, {blue, 3}, {red, 0}})
                 == PaintInOrder(dpi, true, {{blue, 3}, {red, 0}}));
}

// Printing is on, so the width-0 pen grows with the resolution, from one pixel at 96 dpi to about
// 12.5 at 1200, and wide pens are covered too.
INSTANTIATE_TEST_SUITE_P(Resolutions, PainterRepeatedDrawing, ::testing::Values(96, 300, 1200),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return CaseName(info.index, std::to_string(info.param) + "dpi");
                         });

} // namespace
