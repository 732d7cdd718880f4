// The plot window's tools for many rows: pinned names and axis (L), the
// find bar (Ctrl+F), filters and hidden rows (H, Shift+H) and markers at a
// fixed size (K), checked through the window's pixels, its rows and its
// settings.
#include "view/RowTools.h"

#include "view/ChronalisWnd.h"
#include "view/FindBar.h"
#include "view/JobTooltip.h"
#include "view/MissNavigator.h"
#include "view/RowFilter.h"
#include "view/RowOverlay.h"
#include "view/RowPixels.h"

#include "CaseName.h"
#include "RecordingUi.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A window of 700 x 450 pixels showing rowCount tasks T0, T1, ... (row i is
// task Ti), scheduled by period.
std::unique_ptr<ChronalisWnd> ManyRowsWindow(int rowCount)
{
    auto wnd = MakeWindow(700, 450, false);
    RecordingUi quiet;
    CScheduleChart& chart = wnd->m_Chart;
    // Task i has period 2 + i and computation time 0.02 * (i + 1), so T0 takes 0.02 of every 2 and
    // T29 takes 0.6 of every 31. Each uses less than 0.02 of the processor, which keeps even 30
    // rows below a load of 0.6. Periods rise with i, so the order by period is the order of
    // adding.
    for (int i = 0; i < rowCount; ++i)
        chart.AddTask(0, ("T" + std::to_string(i)).c_str(), 0, 2.0 + i, 0, 0.02 * (i + 1), 0.0);
    ScheduleAndShow(*wnd);
    return wnd;
}

// An overloaded set: some rows miss deadlines, others do not.
std::unique_ptr<ChronalisWnd> MissingWindow()
{
    auto wnd = MakeWindow(700, 450, false);
    RecordingUi quiet;
    CScheduleChart& chart = wnd->m_Chart;
    // The load is 0.3 + 1.3/4 + 2.9/7 + 6.5/23 + 9/50, about 1.5, more than one processor can do.
    // The tests below use the indexes in this list as channel numbers: slow is 2, long is 3 and
    // last is 4.
    const struct {
        const char* name;
        double period, deadline, computation;
    } tasks[] = {
        {"fast", 1, 0, 0.3}, {"mid", 4, 3, 1.3}, {"slow", 7, 0, 2.9}, {"long", 23, 12, 6.5}, {"last", 50, 0, 9}};
    for (const auto& t : tasks)
        chart.AddTask(0, t.name, 0, t.period, t.deadline, t.computation, 0.0);
    ScheduleAndShow(*wnd);
    return wnd;
}

// Finds the tools as a child object of the window; the window must have one, since the result is
// dereferenced at once.
CRowTools& RowToolsOf(ChronalisWnd& wnd)
{
    return *wnd.findChild<CRowTools*>();
}

// grab() draws the viewport together with its child widgets. The fixed pixel format lets two
// pictures be compared directly, pixel by pixel.
QImage RowToolsImage(ChronalisWnd& wnd)
{
    return wnd.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage RowToolsPart(const QImage& image, const QRect& r)
{
    return image.copy(r);
}

// All three channels must be low, so a strong colour such as pure red or blue does not count as
// ink.
bool RowToolsIsDark(QRgb c)
{
    return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90;
}

// The pixel y of the middle of a row in the window's view.
double RowToolsMiddleY(ChronalisWnd& wnd, int row)
{
    CScheduleChart& chart = wnd.m_Chart;
    // The plot is laid out for the page before ChannelY is asked, so the rows' positions belong to
    // the rows shown now, also after some were hidden. The lower edge of a row is the upper edge
    // of the next one.
    chart.LayoutPlot(0, CRect(0, 0, chart.m_sizePage.cx, chart.m_sizePage.cy));
    const double top = ChartToViewPixel(wnd, 0, chart.ChannelY(0, row)).y;
    const double bottom = ChartToViewPixel(wnd, 0, chart.ChannelY(0, row + 1)).y;
    return (top + bottom) / 2;
}

// The box of the dark pixels in the strip's columns within half a name's
// height of y; empty when there are none.
QRect RowToolsNameInk(const QImage& image, int strip, double y)
{
    // Starts as a null rectangle; uniting it with the first dark pixel gives just that pixel, and
    // each further one widens the box. The band is 17 pixel rows high, 8 on either side of the
    // middle, and is cut at the image's edges.
    QRect box;
    const int middle = static_cast<int>(std::lround(y));
    for (int row = std::max(0, middle - 8); row <= std::min(image.height() - 1, middle + 8); ++row)
        for (int x = 0; x < strip; ++x)
            if (RowToolsIsDark(image.pixel(x, row)))
                box |= QRect(x, row, 1, 1);
    return box;
}

// How many rows wholly in view above the axis strip have a name in the
// strip centred on them, within 2 pixels; a row without one fails.
int NamesAtTheirRows(ChronalisWnd& wnd, const QImage& image, int strip, int height)
{
    // Returned so that the caller can ask for a minimum: with no row in view the loop would check
    // nothing and still pass.
    int named = 0;
    for (int r = 0; r < wnd.m_Chart.RowCount(0); ++r) {
        const double middle = RowToolsMiddleY(wnd, r);
        // The name is looked for 8 pixels to either side of the middle, so the 12 pixels leave
        // that band wholly inside the part above the axis strip.
        if (middle < 12 || middle > height - 12)
            continue;
        const QRect ink = RowToolsNameInk(image, strip, middle);
        EXPECT_FALSE(ink.isEmpty()) << "row " << r;
        EXPECT_NEAR(ink.center().y(), middle, 2.0) << "row " << r;
        ++named;
    }
    return named;
}

// Sends the press and the release straight to the target, which needs neither the keyboard focus
// nor an active window. sendEvent returns after the event is handled, so the events may live on
// the stack and the result can be checked right after the call.
void RowToolsKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// Counts the Return presses that reach a widget.
class RowToolsReturnCounter : public QObject {
public:
    int count = 0;

protected:
    // Returning false lets the event go on to its receiver, so the counter watches without
    // changing what happens.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
            ++count;
        return false;
    }
};

// The pinned labels setting is stored and outlives a window. It is removed before each test, so
// that the test starts from the default, and again afterwards, so that nothing is left for later
// windows.
class RowToolsTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings().remove(QString::fromLatin1(CRowTools::PinnedLabelsKey())); }
    void TearDown() override { QSettings().remove(QString::fromLatin1(CRowTools::PinnedLabelsKey())); }
};

TEST_F(RowToolsTest, PinnedLabelsAreOffAtFirstAndLIsRemembered)
{
    auto wnd = ManyRowsWindow(30);
    CRowTools& tools = RowToolsOf(*wnd);
    EXPECT_FALSE(tools.PinnedLabels());
    EXPECT_FALSE(tools.Overlay()->isVisible()) << "nothing lies over the chart by default";
    PressKey(*wnd, Qt::Key_L);
    EXPECT_TRUE(tools.PinnedLabels());
    EXPECT_TRUE(QSettings().value(QString::fromLatin1(CRowTools::PinnedLabelsKey())).toBool());
    {
        // Made while the first window is still open, so the setting is stored at the key press and
        // not when a window closes.
        auto next = ManyRowsWindow(3);
        EXPECT_TRUE(RowToolsOf(*next).PinnedLabels()) << "the next window starts as the last one was left";
    }
    PressKey(*wnd, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(tools.PinnedLabels()) << "Ctrl+L is not the key";
    PressKey(*wnd, Qt::Key_L);
    EXPECT_FALSE(tools.PinnedLabels());
    EXPECT_FALSE(QSettings().value(QString::fromLatin1(CRowTools::PinnedLabelsKey())).toBool());
}

TEST_F(RowToolsTest, PinnedNamesStayAtTheLeftEdgeAndFollowTheirRows)
{
    auto wnd = ManyRowsWindow(30);
    CRowTools& tools = RowToolsOf(*wnd);
    wnd->SetZoom(3000);
    // The logical y axis points up and the chart extends down from 0, hence the negative y for the
    // middle of the chart.
    wnd->CenterOnLogicalPoint(wnd->GetTotalSize().cx / 2, -wnd->GetTotalSize().cy / 2);
    // Kept for the counter-check below, where the same part of the view is compared without the
    // pinned names.
    const QImage unpinnedBefore = RowToolsImage(*wnd);
    tools.SetPinnedLabels(true);
    const QImage before = RowToolsImage(*wnd);
    const int strip = tools.Overlay()->NamesStripWidth();
    const int axis = tools.Overlay()->AxisStripHeight();
    ASSERT_GT(strip, 10) << "the chart's own names are out of view at this scroll position";
    ASSERT_GT(axis, 10) << "so is its time axis";
    const int height = before.height() - axis;

    // Each row in view has its name in the strip, at the row's middle.
    EXPECT_GE(NamesAtTheirRows(*wnd, before, strip, height), 3);

    // Scrolled sideways, the names' pixels stay; unpinned, they would not.
    wnd->PanBy(-240, 0);
    const QImage sideways = RowToolsImage(*wnd);
    const QRect names(0, 0, strip, height);
    EXPECT_EQ(RowToolsPart(sideways, names), RowToolsPart(before, names));
    tools.SetPinnedLabels(false);
    // Without pinning, the same sideways scroll does change this part of the picture. So the
    // equality above comes from the pinned strip and not from a scroll that moved nothing.
    EXPECT_NE(RowToolsPart(RowToolsImage(*wnd), names), RowToolsPart(unpinnedBefore, names));
    tools.SetPinnedLabels(true);

    // Scrolled down, they move up with their rows, drawn alike, and the axis stays.
    const QRect inkBefore = RowToolsNameInk(sideways, strip, RowToolsMiddleY(*wnd, 12));
    // A negative y moves the content up, so the ink of row 12 must end 90 pixels higher. Row 12
    // has to be in view both before and after this step.
    wnd->PanBy(0, -90);
    const QImage down = RowToolsImage(*wnd);
    EXPECT_GE(NamesAtTheirRows(*wnd, down, strip, height), 3);
    const QRect inkAfter = RowToolsNameInk(down, strip, RowToolsMiddleY(*wnd, 12));
    EXPECT_NEAR(inkBefore.top() - inkAfter.top(), 90, 1);
    // The boxes were measured separately; cut out by them, the name must be the same in size and
    // in every pixel.
    EXPECT_EQ(RowToolsPart(down, inkAfter), RowToolsPart(sideways, inkBefore));
    // The strip along the bottom edge, starting one pixel right of the names. The corner under the
    // names is left out.
    const QRect axisStrip(strip + 1, before.height() - axis, before.width() - strip - 1, axis);
    EXPECT_EQ(RowToolsPart(down, axisStrip), RowToolsPart(sideways, axisStrip));
}

TEST_F(RowToolsTest, PinnedLabelsDrawNothingWhereTheChartShowsItsOwn)
{
    auto wnd = ManyRowsWindow(30);
    wnd->ScrollToLogicalPosition(0, 0);
    const QImage plain = RowToolsImage(*wnd); // 100 %, at the top-left corner
    CRowTools& tools = RowToolsOf(*wnd);
    tools.SetPinnedLabels(true);
    wnd->SetZoom(1000);
    wnd->ScrollToLogicalPosition(0, 0);
    const QImage pinned = RowToolsImage(*wnd);
    // A width of 0 means there is no strip for names while the chart's own are in view.
    EXPECT_EQ(tools.Overlay()->NamesStripWidth(), 0);
    // Only the upper half is compared, since the axis strip has its place at the bottom.
    const QRect top(0, 0, pinned.width(), pinned.height() / 2);
    EXPECT_EQ(RowToolsPart(pinned, top), RowToolsPart(plain, top));
}

// One case: the label of the test, the task's name, the text typed, and whether the text finds the
// name.
struct NameCase {
    const char* name;
    const char* taskName;
    const char* text;
    bool found;
};

class NameMatching : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameMatching, AsTheFindBarReadsIt)
{
    EXPECT_EQ(NameMatches(GetParam().taskName, GetParam().text), GetParam().found);
}

// Plain text is found anywhere in a name, with upper and lower case kept apart. With ? or * the
// text must cover the whole name: "T1?" finds T12, but neither T1, which has no third character,
// nor XT12, which has one too many in front.
INSTANTIATE_TEST_SUITE_P(Texts, NameMatching,
                         ::testing::Values(NameCase{"WholeName", "T12", "T12", true},
                                           NameCase{"PartOfName", "Sensor", "ens", true},
                                           NameCase{"CaseCounts", "Sensor", "sensor", false},
                                           NameCase{"QuestionIsOneCharacter", "T12", "T1?", true},
                                           NameCase{"QuestionNeedsItsCharacter", "T1", "T1?", false},
                                           NameCase{"PatternIsTheWholeName", "XT12", "T1?", false},
                                           NameCase{"StarAnyRun", "Telemetry", "T*y", true},
                                           NameCase{"StarButNotTheEnd", "Telemetric", "T*y", false},
                                           NameCase{"EmptyFindsNothing", "T1", "", false}),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             return CaseName(info.index, info.param.name);
                         });

TEST_F(RowToolsTest, FindShadesTheRowsFoundAndEnterCentresTheNext)
{
    auto wnd = ManyRowsWindow(30);
    wnd->SetZoom(2500);
    wnd->ScrollToLogicalPosition(0, 0);
    const QImage plain = RowToolsImage(*wnd);
    CRowTools& tools = RowToolsOf(*wnd);
    PressKey(*wnd, Qt::Key_F, Qt::ControlModifier);
    CFindBar& bar = *tools.FindBar();
    ASSERT_TRUE(bar.isVisible());
    // A widget has the keyboard focus only in an active window, which some platforms do not grant
    // to a test; the focus is then not asked for.
    EXPECT_TRUE(bar.Line()->hasFocus() || !wnd->isActiveWindow());
    bar.Line()->setText(QStringLiteral("T1?"));
    // T1 is missing because the ? needs a character of its own. Row numbers equal task numbers
    // here, since no row is hidden.
    const std::vector<int> expected = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    EXPECT_EQ(tools.FoundRows(), expected);
    EXPECT_EQ(bar.Note(), QStringLiteral("10 found"));

    // Enter: the first found row, centred vertically; the key goes no
    // further, where a dialog's default button would take it.
    RowToolsReturnCounter beyond;
    // A key that the line edit does not accept is passed on to its parents, and the filter on the
    // window would see it there.
    wnd->installEventFilter(&beyond);
    RowToolsKey(bar.Line(), Qt::Key_Return);
    wnd->removeEventFilter(&beyond);
    EXPECT_EQ(beyond.count, 0);
    EXPECT_EQ(tools.CurrentFound(), 10);
    EXPECT_NEAR(RowToolsMiddleY(*wnd, 10), wnd->viewport()->height() / 2.0, 2.0);
    EXPECT_EQ(bar.Note(), QStringLiteral("1 of 10"));
    // F3 in the bar: the next one; Shift+F3 back; past the last, the first.
    RowToolsKey(bar.Line(), Qt::Key_F3);
    EXPECT_EQ(tools.CurrentFound(), 11);
    EXPECT_NEAR(RowToolsMiddleY(*wnd, 11), wnd->viewport()->height() / 2.0, 2.0);
    RowToolsKey(bar.Line(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(tools.CurrentFound(), 10);
    // The second step back from the first match, row 10, wraps to the last, row 19; the F3 after
    // it wraps forward to row 10 again.
    RowToolsKey(bar.Line(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(tools.CurrentFound(), 19);
    RowToolsKey(bar.Line(), Qt::Key_F3);
    EXPECT_EQ(tools.CurrentFound(), 10);

    // The found rows are shaded, the others not.
    const QImage found = RowToolsImage(*wnd);
    const int x = found.width() / 2;
    // Row 10 is the current match and centred, so rows 12 and 8 lie on either side of it. Row 12
    // is found without being the current one, and row 8 does not match "T1?".
    const int foundY = static_cast<int>(std::lround(RowToolsMiddleY(*wnd, 12)));
    const int otherY = static_cast<int>(std::lround(RowToolsMiddleY(*wnd, 8)));
    ASSERT_GT(otherY, 0);
    ASSERT_LT(otherY, found.height());
    // Clearing the text takes the shading away and leaves the scroll position, so the same pixel
    // can be compared with and without it.
    bar.Line()->setText(QString());
    const QImage cleared = RowToolsImage(*wnd);
    const QRgb shaded = found.pixel(x, foundY), unshaded = cleared.pixel(x, foundY);
    EXPECT_NE(shaded, unshaded);
    // Yellow holds little blue, so laying it over the row lowers the blue channel.
    EXPECT_LT(qBlue(shaded), qBlue(unshaded)) << "yellow over the row";
    EXPECT_EQ(found.pixel(x, otherY), cleared.pixel(x, otherY));

    // Escape closes the bar; nothing is left over the chart.
    bar.Line()->setText(QStringLiteral("T2"));
    EXPECT_EQ(tools.FoundRows().size(), 11u) << "T2 and T20 to T29";
    RowToolsKey(bar.Line(), Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(tools.FoundRows().empty());
    EXPECT_FALSE(tools.Overlay()->isVisible());
    (void)plain;
}

TEST_F(RowToolsTest, FindWithNoMatchSaysSoAndGoesNowhere)
{
    auto wnd = ManyRowsWindow(10);
    CRowTools& tools = RowToolsOf(*wnd);
    tools.OpenFind();
    tools.FindBar()->Line()->setText(QStringLiteral("Q*"));
    EXPECT_EQ(tools.FindBar()->Note(), QStringLiteral("No match"));
    // Taken after the text was entered, so the comparison covers the step to the next match alone.
    const CPoint centre = wnd->GetLogicalCenter();
    RecordingUi ui;
    EXPECT_FALSE(tools.FindNext(1));
    EXPECT_EQ(wnd->GetLogicalCenter(), centre);
}

TEST_F(RowToolsTest, OnlyMatchingAndOnlyMissedShowThoseRows)
{
    auto wnd = MissingWindow();
    CRowTools& tools = RowToolsOf(*wnd);
    CScheduleChart& chart = wnd->m_Chart;
    tools.OpenFind();
    // The expected rows are worked out from the schedule itself, in rising channel order, which is
    // also the order of the rows in the map.
    std::vector<int> missing;
    for (int c = 0; c < chart.GetTaskCount(0); ++c)
        if (ChannelMissesDeadline(chart, 0, c))
            missing.push_back(c);
    ASSERT_FALSE(missing.empty());
    // The filter needs rows to show and rows to leave out. If every task missed, the filtered
    // chart would look like the unfiltered one.
    ASSERT_LT(missing.size(), 5u) << "the set must have rows without misses too";

    tools.FindBar()->OnlyMissesBox()->setChecked(true);
    // The map holds the channel number for each row shown; an empty map stands for all rows in
    // their own order.
    EXPECT_EQ(chart.RowMap(0), missing);
    for (int r = 0; r < chart.RowCount(0); ++r)
        EXPECT_TRUE(ChannelMissesDeadline(chart, 0, chart.RowChannelIndex(0, r)));
    // F3 goes only to misses on the rows shown.
    CMissNavigator& navigator = *wnd->findChild<CMissNavigator*>();
    for (const CMissNavigator::Miss& miss : navigator.Misses())
        EXPECT_LT(miss.row, chart.RowCount(0));
    tools.FindBar()->OnlyMissesBox()->setChecked(false);
    EXPECT_TRUE(chart.RowMap(0).empty()) << "every row again, the chart's own drawing";

    tools.FindBar()->Line()->setText(QStringLiteral("l*"));
    tools.FindBar()->OnlyMatchingBox()->setChecked(true);
    const int longChannel = 3, lastChannel = 4;
    // Of the five names only "long" and "last" begin with l, so row 0 now shows channel 3 and row
    // 1 shows channel 4.
    EXPECT_EQ(chart.RowMap(0), (std::vector<int>{longChannel, lastChannel}));
    EXPECT_STREQ(chart.RowChannel(0, 0)->m_name.GetString(), "long");
    tools.FindBar()->Line()->setText(QStringLiteral("m*"));
    EXPECT_EQ(chart.RowMap(0), (std::vector<int>{1})) << "the filter follows the text";
    tools.FindBar()->Line()->setText(QStringLiteral("nothing"));
    EXPECT_TRUE(chart.RowMap(0).empty()) << "a filter that leaves no row shows them all";
}

TEST_F(RowToolsTest, HiddenRowsAreListedAndShownAgain)
{
    auto wnd = MissingWindow();
    CRowTools& tools = RowToolsOf(*wnd);
    CScheduleChart& chart = wnd->m_Chart;
    // The schedule as it is before anything is hidden.
    std::vector<std::vector<TaskEvent>> lists;
    // The events are copied, because the check below needs the values from before the hiding and
    // not a view of the chart's present lists.
    for (int c = 0; c < chart.GetTaskCount(0); ++c) {
        const CTaskChannel& channel = *chart.m_TaskScreens.GetAt(0, c);
        lists.emplace_back(channel.GetEvents(), channel.GetEvents() + channel.GetEventCount());
    }
    // Also a copy. No row is hidden yet, so the row of each miss is still its channel number.
    const std::vector<CMissNavigator::Miss> allMisses = wnd->findChild<CMissNavigator*>()->Misses();

    // What the hover says of each task's job in the middle of the view.
    CJobTooltip& tooltip = *wnd->findChild<CJobTooltip*>();
    const int midX = wnd->viewport()->width() / 2;
    std::vector<std::string> told;
    // Filled while row and channel numbers agree, so told is indexed by channel from here on.
    for (int c = 0; c < chart.GetTaskCount(0); ++c)
        told.push_back(tooltip.TextAt(QPoint(midX, static_cast<int>(RowToolsMiddleY(*wnd, c)))));
    // At least four of the five texts must say something; otherwise the comparison further down
    // could pass on empty texts alone.
    ASSERT_GE(std::count_if(told.begin(), told.end(), [](const std::string& t) { return !t.empty(); }), 4);

    const QPoint onSlow(wnd->viewport()->width() / 2, static_cast<int>(RowToolsMiddleY(*wnd, 2)));
    ASSERT_EQ(RowAtViewPixel(*wnd, onSlow), 2);
    QCursor::setPos(wnd->viewport()->mapToGlobal(onSlow));
    // H takes the row under the mouse pointer. The position is read back, because setting it has
    // no effect on some platforms; there the row is hidden by a direct call with the same point.
    if (wnd->viewport()->mapFromGlobal(QCursor::pos()) == onSlow)
        PressKey(*wnd, Qt::Key_H);
    else
        tools.HideRowAt(onSlow); // a platform without a cursor position
    EXPECT_EQ(chart.RowMap(0), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(tools.FindBar()->HiddenButton()->text(), QStringLiteral("Hidden (1)"));
    const QList<QAction*> actions = tools.FindBar()->HiddenButton()->menu()->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.front()->text(), QStringLiteral("Show slow"));

    // The rows shown keep the whole set's schedule and misses.
    for (int c = 0; c < chart.GetTaskCount(0); ++c) {
        // Goes over all channels, the hidden one included: hiding takes a row out of the view and
        // leaves its events in the chart.
        const CTaskChannel& channel = *chart.m_TaskScreens.GetAt(0, c);
        ASSERT_EQ(channel.GetEventCount(), static_cast<int>(lists[c].size()));
        for (int e = 0; e < channel.GetEventCount(); ++e)
            ASSERT_TRUE(channel.GetEvent(e).time == lists[c][e].time
                        && channel.GetEvent(e).kind == lists[c][e].kind);
    }
    // With slow hidden, row 2 shows channel 3, so its hover text must be the one told[3] holds
    // from before. Each row's middle is worked out anew, since the rows move when one is hidden.
    for (int r = 0; r < chart.RowCount(0); ++r)
        EXPECT_EQ(tooltip.TextAt(QPoint(midX, static_cast<int>(RowToolsMiddleY(*wnd, r)))),
                  told[static_cast<size_t>(chart.RowChannelIndex(0, r))])
            << "row " << r;
    size_t shownMisses = 0;
    for (const CMissNavigator::Miss& miss : allMisses)
        shownMisses += miss.row != 2;
    EXPECT_EQ(wnd->findChild<CMissNavigator*>()->Misses().size(), shownMisses);

    // The menu shows it again.
    actions.front()->trigger();
    EXPECT_TRUE(chart.RowMap(0).empty());
    EXPECT_EQ(tools.FindBar()->HiddenButton()->text(), QStringLiteral("Hidden (0)"));

    // Shift+H shows every hidden row.
    EXPECT_TRUE(tools.HideRowAt(QPoint(onSlow.x(), static_cast<int>(RowToolsMiddleY(*wnd, 0)))));
    // The same call again hides another task: after the first one, row 0 shows mid. So fast and
    // mid are gone and channels 2, 3 and 4 remain.
    EXPECT_TRUE(tools.HideRowAt(QPoint(onSlow.x(), static_cast<int>(RowToolsMiddleY(*wnd, 0)))));
    EXPECT_EQ(chart.RowMap(0), (std::vector<int>{2, 3, 4}));
    PressKey(*wnd, Qt::Key_H, Qt::ShiftModifier);
    EXPECT_TRUE(chart.RowMap(0).empty());
}

TEST_F(RowToolsTest, TheLastRowShownCannotBeHidden)
{
    auto wnd = ManyRowsWindow(2);
    CRowTools& tools = RowToolsOf(*wnd);
    RecordingUi ui;
    EXPECT_TRUE(tools.HideRowAt(QPoint(300, static_cast<int>(RowToolsMiddleY(*wnd, 0)))));
    // Row 0 is now the only one left, and the request is refused with false and without changing
    // the row count.
    EXPECT_FALSE(tools.HideRowAt(QPoint(300, static_cast<int>(RowToolsMiddleY(*wnd, 0)))));
    EXPECT_EQ(wnd->m_Chart.RowCount(0), 1);
    EXPECT_FALSE(tools.HideRowAt(QPoint(300, 2))) << "above the rows";
}

TEST_F(RowToolsTest, KeyKTogglesMarkersAtAFixedSize)
{
    auto wnd = ManyRowsWindow(30);
    // Far from 100 %, which is 1000, so that markers growing with the zoom differ visibly from
    // those of a fixed size.
    wnd->SetZoom(4000);
    wnd->CenterOnLogicalPoint(wnd->GetTotalSize().cx / 3, -wnd->GetTotalSize().cy / 3);
    const QImage growing = RowToolsImage(*wnd);
    PressKey(*wnd, Qt::Key_K);
    EXPECT_EQ(wnd->m_nMarkerPixels, CRowTools::FIXED_MARKER_PIXELS);
    EXPECT_NE(RowToolsImage(*wnd), growing);
    PressKey(*wnd, Qt::Key_K);
    // 0 stands for markers that grow with the zoom. The picture after the second press must equal
    // the first in every pixel, so the key leaves the zoom and the scroll position alone.
    EXPECT_EQ(wnd->m_nMarkerPixels, 0);
    EXPECT_EQ(RowToolsImage(*wnd), growing);
}

} // namespace
