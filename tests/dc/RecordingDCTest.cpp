// The recording back end: what it keeps of each call and its fixed text metrics.
#include "platform/RecordingDC.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Two lines drawn with one pen become two separate records, each holding its own start, its own
// end and a copy of the pen.
TEST(Recording, LineKeepsItsEndsAndThePenInForce)
{
    CRecordingDC dc;
    HPEN pen = CreatePen(PS_DOT, 3, RGB(10, 20, 30));
    HPEN old = dc.SelectObject(pen);
    // Preset to a value no fresh context reports, so the check for (0, 0) proves that MoveToEx
    // wrote the old position here.
    CPoint previous(-1, -1);
    dc.MoveToEx(5, 6, &previous);
    EXPECT_EQ(previous, CPoint(0, 0));
    dc.LineTo(50, 6);
    dc.LineTo(50, 60);
    // GDI's rule is that an object must not be deleted while it is selected in a context, so the
    // old pen goes back first.
    dc.SelectObject(old);
    DeleteObject(pen); // the record keeps a copy

    // ASSERT rather than EXPECT: with too few records, the indexing below would run past the end
    // of the vector.
    ASSERT_EQ(dc.m_calls.size(), 2u);
    const DrawCall& first = dc.m_calls[0];
    EXPECT_EQ(first.kind, DrawCall::Line);
    EXPECT_EQ(first.points, (std::vector<CPoint>{CPoint(5, 6), CPoint(50, 6)}));
    EXPECT_EQ(first.pen.penStyle, PS_DOT);
    EXPECT_EQ(first.pen.penWidth, 3);
    EXPECT_EQ(first.pen.color, RGB(10, 20, 30));
    // The second line starts where the first ended.
    EXPECT_EQ(dc.m_calls[1].points, (std::vector<CPoint>{CPoint(50, 6), CPoint(50, 60)}));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(50, 60));
}

TEST(Recording, PolygonKeepsCornersPenAndBrush)
{
    CRecordingDC dc;
    // A mode other than the default shows that the mode is recorded, and the corners below must
    // still come back as they were passed, in logical units.
    dc.SetMapMode(MM_LOMETRIC);
    HBRUSH brush = CreateSolidBrush(RGB(0, 128, 0));
    HBRUSH old = dc.SelectObject(brush);
    const CPoint corners[] = {CPoint(0, 0), CPoint(100, -50), CPoint(0, -100)};
    EXPECT_TRUE(dc.Polygon(corners, 3));
    dc.SelectObject(old);
    DeleteObject(brush);

    ASSERT_EQ(dc.m_calls.size(), 1u);
    const DrawCall& call = dc.m_calls[0];
    EXPECT_EQ(call.kind, DrawCall::Polygon);
    EXPECT_EQ(call.points, (std::vector<CPoint>(corners, corners + 3)));
    EXPECT_EQ(call.brush.color, RGB(0, 128, 0));
    // No pen was selected, so the black here is that of the context's default pen.
    EXPECT_EQ(call.pen.color, RGB(0, 0, 0));
    EXPECT_EQ(call.mapMode, MM_LOMETRIC);
}

// A count of one and a null array with a good count are refused in turn. The empty list afterwards
// shows that a refused call leaves no partial record.
TEST(Recording, PolygonNeedsTwoPoints)
{
    CRecordingDC dc;
    const CPoint one[] = {CPoint(1, 1)};
    EXPECT_FALSE(dc.Polygon(one, 1));
    EXPECT_FALSE(dc.Polygon(nullptr, 3));
    EXPECT_TRUE(dc.m_calls.empty());
}

TEST(Recording, FillRectUsesTheBrushPassedNotTheSelectedOne)
{
    CRecordingDC dc;
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    dc.FillRect(CRect(1, 2, 3, 4), blue);
    dc.FillRect(CRect(1, 2, 3, 4), GetStockObject(HOLLOW_BRUSH)); // fills nothing
    dc.FillRect(CRect(1, 2, 3, 4), nullptr);
    DeleteObject(blue);

    // Three fills were asked for and one is recorded: neither the hollow brush nor the null one
    // leaves an entry.
    ASSERT_EQ(dc.m_calls.size(), 1u);
    EXPECT_EQ(dc.m_calls[0].kind, DrawCall::FillRect);
    EXPECT_EQ(dc.m_calls[0].rect, CRect(1, 2, 3, 4));
    EXPECT_EQ(dc.m_calls[0].brush.color, RGB(0, 0, 255));
    // FillRect must not leave its brush selected, so the default white one is still current.
    EXPECT_EQ(dc.GetCurrentBrush(), GetStockObject(WHITE_BRUSH));
}

TEST(Recording, ShapesKeepTheirRectangles)
{
    CRecordingDC dc;
    dc.Rectangle(1, 2, 30, 40);
    dc.Ellipse(CRect(5, 5, 15, 15));
    // The last four numbers are the arc's start and end points. Both are (10, 15), for which GDI
    // draws the whole ellipse.
    dc.Arc(5, 5, 15, 15, 10, 15, 10, 15);
    ASSERT_EQ(dc.m_calls.size(), 3u);
    EXPECT_EQ(dc.m_calls[0].kind, DrawCall::Rectangle);
    EXPECT_EQ(dc.m_calls[0].rect, CRect(1, 2, 30, 40));
    EXPECT_EQ(dc.m_calls[1].kind, DrawCall::Ellipse);
    EXPECT_EQ(dc.m_calls[2].kind, DrawCall::Arc);
    // The start and end points are kept as a pair even when they are equal, so a reader can rely
    // on finding two.
    EXPECT_EQ(dc.m_calls[2].points, (std::vector<CPoint>{CPoint(10, 15), CPoint(10, 15)}));
}

TEST(Recording, TextKeepsTheStateInForce)
{
    CRecordingDC dc;
    LOGFONT lf;
    lf.lfHeight = 20;
    lf.lfFaceName = "Arial";
    HFONT font = CreateFontIndirect(lf);
    HFONT old = dc.SelectObject(font);
    dc.SetTextColor(RGB(200, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    const char* text = "Period=10";
    dc.TextOut(100, 50, text, static_cast<int>(std::strlen(text)));
    dc.SelectObject(old);
    DeleteObject(font);

    ASSERT_EQ(dc.m_calls.size(), 1u);
    const DrawCall& call = dc.m_calls[0];
    EXPECT_EQ(call.kind, DrawCall::Text);
    EXPECT_EQ(call.text, "Period=10");
    // The point kept is the reference point as passed, not a corner worked out from the alignment;
    // the placed box goes into the record's rect.
    EXPECT_EQ(call.points, (std::vector<CPoint>{CPoint(100, 50)}));
    EXPECT_EQ(call.font.font.lfHeight, 20);
    EXPECT_EQ(call.textColor, RGB(200, 0, 0));
    EXPECT_EQ(call.bkMode, TRANSPARENT);
    EXPECT_EQ(call.textAlign, TA_CENTER | TA_BOTTOM);
}

TEST(Recording, TextOutOfOnlyPartOfABuffer)
{
    CRecordingDC dc;
    // The count decides where the text ends, not the terminator: 3 of the 6 characters are kept.
    dc.TextOut(0, 0, "abcdef", 3);
    EXPECT_TRUE(dc.TextOut(0, 0, "abc", 0)); // nothing to draw, not an error
    // Null text with a positive count is a failure, unlike the zero count above, and it leaves no
    // record either.
    EXPECT_FALSE(dc.TextOut(0, 0, nullptr, 3));
    ASSERT_EQ(dc.m_calls.size(), 1u);
    EXPECT_EQ(dc.m_calls[0].text, "abc");
}

struct MetricsCase {
    int lfHeight;
    int len;
    // Width is len times the character width, which is the cell height * 6 / 10 in whole numbers.
    // For height 0 the cell is 16, so 96 / 10 = 9 per character and 18 for two.
    CSize extent;
};

class RecordingMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(RecordingMetrics, FixedWidthPerCharacterAndCellHeight)
{
    const MetricsCase& c = GetParam();
    CRecordingDC dc;
    LOGFONT lf;
    lf.lfHeight = c.lfHeight;
    HFONT font = CreateFontIndirect(lf);
    HFONT old = dc.SelectObject(font);
    // The string holds ten characters, so a row's len must not exceed 10.
    EXPECT_EQ(dc.GetTextExtent("0123456789", c.len), c.extent);
    dc.SelectObject(old);
    DeleteObject(font);
}

// In the last two rows a length of zero or below gives no width but still the full cell height.
INSTANTIATE_TEST_SUITE_P(Table, RecordingMetrics,
                         ::testing::Values(MetricsCase{20, 4, CSize(48, 20)},     // 12 per character
                                           MetricsCase{35, 1, CSize(21, 35)},     // 35 * 6 / 10 = 21
                                           MetricsCase{-179, 2, CSize(240, 200)}, // em 179 -> cell 200
                                           MetricsCase{1, 3, CSize(3, 1)},        // at least 1 wide
                                           MetricsCase{0, 2, CSize(18, 16)},      // default font
                                           MetricsCase{20, 0, CSize(0, 20)}, MetricsCase{20, -5, CSize(0, 20)}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique. The text built here has spaces and
                             // minus signs, so it goes through CaseName with the row's index.
                             return CaseName(info.index,
                                             "height" + std::to_string(info.param.lfHeight) + " length"
                                                 + std::to_string(info.param.len));
                         });

// Where the text box lands for each alignment: a 4-character text in a
// 20-high font is 48 x 20, ascent 16.
struct TextBoxCase {
    int mapMode;
    unsigned align;
    // In tenths of a degree, counter-clockwise, as LOGFONT has it: 900 is a quarter turn.
    int escapement;
    // The smaller y comes first in either mapping mode, so where y runs upward the box's top
    // member is its lower edge on the page.
    CRect box;
};

class RecordingTextBox : public ::testing::TestWithParam<TextBoxCase> {};

// The font height, text and reference point are the same for each row, so the boxes differ only
// through mode, alignment and escapement.
TEST_P(RecordingTextBox, PlacedByAlignmentAndEscapement)
{
    const TextBoxCase& c = GetParam();
    CRecordingDC dc;
    dc.SetMapMode(c.mapMode);
    LOGFONT lf;
    lf.lfHeight = 20;
    lf.lfEscapement = c.escapement;
    HFONT font = CreateFontIndirect(lf);
    HFONT old = dc.SelectObject(font);
    dc.SetTextAlign(c.align);
    dc.TextOut(100, 50, "abcd", 4);
    dc.SelectObject(old);
    DeleteObject(font);
    ASSERT_EQ(dc.m_calls.size(), 1u);
    EXPECT_EQ(dc.m_calls[0].rect, c.box);
}

// Centring moves the left edge by half of 48, to 100 - 24 = 76. On the baseline the top lies one
// ascent above the point, at 50 - 16 = 34, and the bottom at 54. A quarter turn swaps the sides:
// 20 across, and 48 along y, from 50 to 2 or, with y upward, to 98.
INSTANTIATE_TEST_SUITE_P(Table, RecordingTextBox,
                         ::testing::Values(
                             // y downward: the cell hangs below a top reference point.
                             TextBoxCase{MM_TEXT, TA_LEFT | TA_TOP, 0, CRect(100, 50, 148, 70)},
                             TextBoxCase{MM_TEXT, TA_CENTER | TA_TOP, 0, CRect(76, 50, 124, 70)},
                             TextBoxCase{MM_TEXT, TA_RIGHT | TA_BOTTOM, 0, CRect(52, 30, 100, 50)},
                             TextBoxCase{MM_TEXT, TA_LEFT | TA_BASELINE, 0, CRect(100, 34, 148, 54)},
                             // y upward: the text stays upright, so "below" is lower y.
                             TextBoxCase{MM_LOMETRIC, TA_LEFT | TA_TOP, 0, CRect(100, 30, 148, 50)},
                             TextBoxCase{MM_LOMETRIC, TA_LEFT | TA_BOTTOM, 0, CRect(100, 50, 148, 70)},
                             // Turned 90 degrees counter-clockwise: the text runs up the page.
                             TextBoxCase{MM_TEXT, TA_LEFT | TA_TOP, 900, CRect(100, 2, 120, 50)},
                             TextBoxCase{MM_LOMETRIC, TA_LEFT | TA_TOP, 900, CRect(100, 50, 120, 98)}),
                         [](const auto& info) {
                             const TextBoxCase& k = info.param;
                             return CaseName(info.index,
                                             "mode" + std::to_string(k.mapMode) + " align" + std::to_string(k.align)
                                                 + " escapement" + std::to_string(k.escapement));
                         });

} // namespace
