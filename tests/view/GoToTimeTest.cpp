// Ctrl+G: go to a time (centred at the present zoom) or to a range a..b
// (zoomed to the window's width); anything else is refused with a message.
#include "TimeReadingSupport.h"

#include "CaseName.h"
#include "view/GoToTime.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

std::unique_ptr<ChronalisWnd> GoToWindow()
{
    auto wnd = MakeWindow(1000, 600, true);
    wnd->SetZoom(3000);
    QApplication::processEvents();
    return wnd;
}

// The time at the viewport's middle column.
double MiddleTime(ChronalisWnd& wnd)
{
    return PixelsNow(wnd).TimeAt(wnd.viewport()->width() / 2.0);
}

struct ParseCase {
    const char* what;
    const char* text;
    bool ok;
    bool isRange;
    double from, to;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.what;
}

class TimeQueryText : public ::testing::TestWithParam<ParseCase> {};

struct RefusedCase {
    const char* what;
    const char* text;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.what;
}

class GoToTimeRefused : public ::testing::TestWithParam<RefusedCase> {};

} // namespace

TEST_P(TimeQueryText, ReadsATimeOrARange)
{
    const ParseCase& c = GetParam();
    TimeQuery query;
    std::string error;
    ASSERT_EQ(ParseTimeQuery(c.text, query, &error), c.ok) << error;
    if (!c.ok) {
        EXPECT_FALSE(error.empty());
        return;
    }
    EXPECT_EQ(query.isRange, c.isRange);
    EXPECT_EQ(query.from, c.from);
    EXPECT_EQ(query.to, c.to);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeQueryText,
                         ::testing::Values(ParseCase{"a time", "7.5", true, false, 7.5, 7.5},
                                           ParseCase{"spaces around", "  12 ", true, false, 12, 12},
                                           ParseCase{"a range", "2..8", true, true, 2, 8},
                                           ParseCase{"a range with spaces", " 0.5 .. 1.25 ", true, true, 0.5, 1.25},
                                           ParseCase{"a reversed range is put in order", "8..2", true, true, 2, 8},
                                           ParseCase{"an exponent", "5e-3", true, false, 0.005, 0.005},
                                           ParseCase{"words", "soon", false, false, 0, 0},
                                           ParseCase{"empty", "", false, false, 0, 0},
                                           ParseCase{"an open range", "3..", false, false, 0, 0},
                                           ParseCase{"a range without a start", "..3", false, false, 0, 0},
                                           ParseCase{"three parts", "1..2..3", false, false, 0, 0},
                                           ParseCase{"an empty range", "4..4", false, false, 0, 0},
                                           ParseCase{"a decimal comma", "2,5", false, false, 0, 0},
                                           ParseCase{"infinity", "inf", false, false, 0, 0},
                                           ParseCase{"not a number", "nan", false, false, 0, 0}),
                         [](const ::testing::TestParamInfo<ParseCase>& info) {
                             return CaseName(info.index, info.param.what);
                         });

TEST(GoToTime, ATimeIsCentredAtThePresentZoom)
{
    auto wnd = GoToWindow();
    const int zoom = wnd->m_nZoom;
    const int y = wnd->GetLogicalCenter().y;
    RecordingUi ui;
    ASSERT_TRUE(wnd->m_pGoToTime->Go(QStringLiteral("13.5")));
    EXPECT_EQ(wnd->m_nZoom, zoom);
    EXPECT_EQ(wnd->GetLogicalCenter().y, y); // the rows shown stay
    EXPECT_NEAR(MiddleTime(*wnd), 13.5, PixelsNow(*wnd).TimePerPixel());
    ASSERT_TRUE(wnd->m_pGoToTime->Go(QStringLiteral("2")));
    EXPECT_NEAR(MiddleTime(*wnd), 2, PixelsNow(*wnd).TimePerPixel());
    EXPECT_TRUE(ui.messages.empty());
}

TEST(GoToTime, ARangeIsZoomedToTheWidth)
{
    auto wnd = GoToWindow();
    RecordingUi ui;
    ASSERT_TRUE(wnd->m_pGoToTime->Go(QStringLiteral("6..9")));
    const ChartPixels pixels = PixelsNow(*wnd);
    const double width = wnd->viewport()->width();
    // From edge to edge, within the rounding of the zoom to per mille.
    EXPECT_NEAR(pixels.PixelXOf(6), 0, 2);
    EXPECT_NEAR(pixels.PixelXOf(9), width, 2);
    EXPECT_LE(pixels.PixelXOf(9) - pixels.PixelXOf(6), width);
    EXPECT_EQ(ui.warningSounds, 0);
    // A wider range zooms out again.
    ASSERT_TRUE(wnd->m_pGoToTime->Go(QStringLiteral("1..19")));
    EXPECT_NEAR(PixelsNow(*wnd).PixelXOf(1), 0, 2);
    EXPECT_NEAR(PixelsNow(*wnd).PixelXOf(19), width, 2);
}

TEST(GoToTime, ARangeTooNarrowStopsAtTheZoomLimit)
{
    auto wnd = GoToWindow();
    RecordingUi ui;
    ASSERT_TRUE(wnd->m_pGoToTime->Go(QStringLiteral("10..10.0000001")));
    EXPECT_EQ(wnd->m_nZoom, wnd->m_nMaxZoom);
    EXPECT_EQ(ui.warningSounds, 1);
    EXPECT_NEAR(MiddleTime(*wnd), 10.00000005, PixelsNow(*wnd).TimePerPixel());
}

TEST_P(GoToTimeRefused, WithAMessageAndTheViewUnchanged)
{
    const RefusedCase& c = GetParam();
    auto wnd = GoToWindow();
    const int zoom = wnd->m_nZoom;
    const CPoint centre = wnd->GetLogicalCenter();
    RecordingUi ui;
    EXPECT_FALSE(wnd->m_pGoToTime->Go(QString::fromUtf8(c.text)));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, c.message);
    EXPECT_EQ(wnd->m_nZoom, zoom);
    EXPECT_EQ(wnd->GetLogicalCenter(), centre);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoToTimeRefused,
    ::testing::Values(RefusedCase{"words", "later", "\"later\" is not a time or a range a..b"},
                      RefusedCase{"an empty range", "3..3", "The range \"3..3\" is empty"},
                      RefusedCase{"before the axis", "-1", "The time axis runs from 0 to 20"},
                      RefusedCase{"after the axis", "20.5", "The time axis runs from 0 to 20"},
                      RefusedCase{"a range running off the axis", "15..25", "The time axis runs from 0 to 20"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return CaseName(info.index, info.param.what); });

TEST(GoToTime, CtrlGAsksOffersTheLastTextAndGoes)
{
    auto wnd = GoToWindow();
    std::vector<QString> offered;
    QString answer = QStringLiteral("4..6");
    bool cancel = false;
    wnd->m_pGoToTime->m_ask = [&](QString& text) {
        offered.push_back(text);
        text = answer;
        return !cancel;
    };
    PressKey(*wnd, Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(offered[0].isEmpty());
    EXPECT_NEAR(PixelsNow(*wnd).PixelXOf(4), 0, 2);
    // Cancelled: nothing moves, and the text stays the last one given.
    const int zoom = wnd->m_nZoom;
    const CPoint centre = wnd->GetLogicalCenter();
    cancel = true;
    answer = QStringLiteral("15");
    EXPECT_TRUE(wnd->OnViewKey(Qt::Key_G, Qt::ControlModifier));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], QStringLiteral("4..6"));
    EXPECT_EQ(wnd->m_nZoom, zoom);
    EXPECT_EQ(wnd->GetLogicalCenter(), centre);
    // G alone is not the key.
    EXPECT_FALSE(wnd->OnViewKey(Qt::Key_G, Qt::NoModifier));
    EXPECT_EQ(offered.size(), 2u);
}
