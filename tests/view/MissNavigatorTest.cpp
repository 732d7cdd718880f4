// F3 / Shift+F3 and N / Shift+N: the view goes to the next or previous
// missed deadline, in time order across all tasks.
#include "WindowTestSupport.h"

#include "view/MissNavigator.h"
#include "view/ViewCentre.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>

namespace {

// The time at the centre of the window.
double CentreTime(ChronalisWnd& wnd)
{
    const CScheduleChart& chart = wnd.m_Chart;
    const double x = wnd.GetLogicalCenter().x * 1000.0 / wnd.m_nZoom;
    return chart.m_DataScale[0].xmin + (x - chart.m_PlotLeft[0]) * chart.m_DataScale[0].xunit;
}

// The example with a fifth, overloaded task "Extra" (period 40, computation
// 30) below the others: it misses its deadline at 40, the horizon.
std::unique_ptr<ChronalisWnd> WindowWithTwoMisses()
{
    auto wnd = std::make_unique<ChronalisWnd>();
    wnd->resize(800, 500);
    wnd->show();
    QApplication::processEvents();
    RecordingUi quiet;
    AddExampleTasks(wnd->m_Chart);
    wnd->m_Chart.AddTask(0, "Extra", 0, 40, 0, 30, 0.0);
    ScheduleAndShow(*wnd);
    return wnd;
}

// Two rows that miss in an order against their own: Fast (row 0, period 10,
// deadline 2, computation 3) misses at 2, 12, ...; Slow (row 1, period 20,
// deadline 1) waits for Fast and misses at 1, before any miss of row 0; Tie
// (row 2, deadline 2) misses at 2 with Fast, the same time in two rows.
std::unique_ptr<ChronalisWnd> WindowWhereTheLowerRowMissesFirst(int zoom)
{
    auto wnd = std::make_unique<ChronalisWnd>();
    wnd->resize(800, 500);
    wnd->show();
    QApplication::processEvents();
    RecordingUi quiet;
    wnd->m_Chart.AddTask(0, "Fast", 2, 10, 2, 3, 0.0);
    wnd->m_Chart.AddTask(0, "Slow", 1, 20, 1, 1, 0.0);
    wnd->m_Chart.AddTask(0, "Tie", 0, 25, 2, 1, 0.0);
    ScheduleAndShow(*wnd);
    wnd->SetZoom(zoom);
    return wnd;
}

} // namespace

TEST(MissNavigator, TimeOrderComesBeforeRowOrder)
{
    auto wnd = WindowWhereTheLowerRowMissesFirst(3000);
    RecordingUi ui;
    auto* navigator = wnd->findChild<CMissNavigator*>();
    const std::vector<CMissNavigator::Miss> misses = navigator->Misses();
    ASSERT_GE(misses.size(), 3u);
    EXPECT_EQ(misses[0].time, 1);
    EXPECT_EQ(misses[0].row, 1);
    EXPECT_EQ(misses[1].time, 2);
    EXPECT_EQ(misses[1].row, 0);
    EXPECT_EQ(misses[2].time, 2);
    EXPECT_EQ(misses[2].row, 2);
    ASSERT_TRUE(CentreViewOn(*wnd, true, 0.25, -1));
    PressKey(*wnd, Qt::Key_F3);
    EXPECT_EQ(navigator->Current(), 0);
    EXPECT_NEAR(CentreTime(*wnd), 1, 0.05);
    PressKey(*wnd, Qt::Key_F3);
    EXPECT_EQ(navigator->Current(), 1);
    EXPECT_NEAR(CentreTime(*wnd), 2, 0.05);
    PressKey(*wnd, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(navigator->Current(), 0);
    EXPECT_EQ(ui.warningSounds, 0);
}

// A view centred on a miss, by any means, is at that miss: the next key
// goes on to the one after it, Shift to the one before, never to itself,
// whichever way the centre's pixel rounds.
TEST(MissNavigator, FromAViewCentredExactlyOnAMissItGoesToItsNeighbours)
{
    const std::vector<CMissNavigator::Miss> misses =
        WindowWhereTheLowerRowMissesFirst(1000)->findChild<CMissNavigator*>()->Misses();
    ASSERT_GE(misses.size(), 3u);
    int centred = 0;
    for (const int zoom : {1000, 1500, 3000, 7000, 20000})
        for (int k = 0; k < static_cast<int>(misses.size()); ++k)
            for (const int direction : {1, -1}) {
                auto wnd = WindowWhereTheLowerRowMissesFirst(zoom);
                RecordingUi ui;
                auto* navigator = wnd->findChild<CMissNavigator*>();
                ASSERT_TRUE(CentreViewOn(*wnd, true, misses[k].time, misses[k].row));
                // Only where the window can scroll the miss to its centre.
                QPoint at;
                ASSERT_TRUE(ViewPixelOf(*wnd, misses[k].time, misses[k].row, at));
                if ((at - QPoint(wnd->viewport()->width() / 2, wnd->viewport()->height() / 2)).manhattanLength() > 1)
                    continue;
                ++centred;
                const int expected = k + direction;
                const bool exists = expected >= 0 && expected < static_cast<int>(misses.size());
                EXPECT_EQ(navigator->Go(direction), exists) << zoom << " " << k << " " << direction;
                if (exists)
                    EXPECT_EQ(navigator->Current(), expected) << zoom << " " << k << " " << direction;
                else
                    EXPECT_EQ(ui.warningSounds, 1) << zoom << " " << k << " " << direction;
            }
    // Most of the cases: the window cannot centre only the misses near the
    // page's edges at the lower zooms.
    EXPECT_GE(centred, static_cast<int>(misses.size()) * 2 * 3);
}

TEST(MissNavigator, ListsTheMissedDeadlinesTheChartMarks)
{
    auto wnd = MakeWindow(800, 500, true);
    auto* navigator = wnd->findChild<CMissNavigator*>();
    ASSERT_NE(navigator, nullptr);
    const std::vector<CMissNavigator::Miss> misses = navigator->Misses();
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0].time, 12);
    EXPECT_EQ(misses[0].release, 0);
    EXPECT_EQ(misses[0].row, 3);
}

TEST(MissNavigator, F3GoesToTheNextMissAndSoundsWhenThereIsNoneFurther)
{
    auto wnd = MakeWindow(800, 500, true);
    RecordingUi ui;
    wnd->SetZoom(1500);
    ASSERT_TRUE(CentreViewOn(*wnd, true, 1, 0));
    auto* navigator = wnd->findChild<CMissNavigator*>();
    PressKey(*wnd, Qt::Key_F3);
    EXPECT_EQ(navigator->Current(), 0);
    EXPECT_NEAR(CentreTime(*wnd), 12, 0.05);
    EXPECT_EQ(wnd->m_nZoom, 1500); // the job 0 to 12 fits in the window: zoom kept
    EXPECT_TRUE(wnd->viewport()->findChild<QFrame*>(QStringLiteral("missFrame"))->isVisible());
    const int sounds = ui.warningSounds;
    PressKey(*wnd, Qt::Key_F3);
    EXPECT_EQ(ui.warningSounds, sounds + 1);
    PressKey(*wnd, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(ui.warningSounds, sounds + 2);
    EXPECT_EQ(navigator->Current(), 0);
}

TEST(MissNavigator, NAndShiftNStepThroughMissesInTimeOrder)
{
    auto wnd = WindowWithTwoMisses();
    RecordingUi ui;
    auto* navigator = wnd->findChild<CMissNavigator*>();
    const std::vector<CMissNavigator::Miss> misses = navigator->Misses();
    ASSERT_GE(misses.size(), 2u);
    for (size_t k = 1; k < misses.size(); ++k)
        EXPECT_LE(misses[k - 1].time, misses[k].time);
    wnd->SetZoom(5000);
    ASSERT_TRUE(CentreViewOn(*wnd, true, 0.5, -1));
    ASSERT_LT(CentreTime(*wnd), misses[0].time);
    for (size_t k = 0; k < misses.size(); ++k) {
        PressKey(*wnd, Qt::Key_N);
        EXPECT_EQ(navigator->Current(), static_cast<int>(k));
    }
    PressKey(*wnd, Qt::Key_N, Qt::ShiftModifier);
    EXPECT_EQ(navigator->Current(), static_cast<int>(misses.size()) - 2);
    EXPECT_EQ(ui.warningSounds, 0);
}

TEST(MissNavigator, AJobWiderThanTheWindowIsZoomedToHalfItsWidth)
{
    auto wnd = MakeWindow(800, 500, true);
    RecordingUi ui;
    wnd->SetZoom(20000);
    ASSERT_TRUE(CentreViewOn(*wnd, true, 1, 0));
    PressKey(*wnd, Qt::Key_F3);
    // The job from 0 to 12 spans about half the window's width.
    const CScheduleChart& chart = wnd->m_Chart;
    const double span = 12 / chart.m_DataScale[0].xunit * wnd->m_nZoom / 1000.0;
    EXPECT_NEAR(span / wnd->GetLogicalClientRect().Width(), 0.5, 0.02);
    EXPECT_NEAR(CentreTime(*wnd), 12, 0.05);
}

TEST(MissNavigator, TheFrameMarksTheDeadlineWhereTheViewCannotCentreIt)
{
    // At 100 % the window cannot scroll Telemetry's row to its centre.
    auto wnd = MakeWindow(800, 500, true);
    RecordingUi ui;
    PressKey(*wnd, Qt::Key_F3);
    QPoint expected;
    ASSERT_TRUE(ViewPixelOf(*wnd, 12, 3, expected));
    EXPECT_NE(expected, QPoint(wnd->viewport()->width() / 2, wnd->viewport()->height() / 2));
    const QFrame* frame = wnd->viewport()->findChild<QFrame*>(QStringLiteral("missFrame"));
    ASSERT_TRUE(frame->isVisible());
    EXPECT_LE((frame->geometry().center() - expected).manhattanLength(), 2);
    // The pixel there shows Telemetry's bar at 12: preempted, yellow.
    const_cast<QFrame*>(frame)->hide();
    QApplication::processEvents();
    EXPECT_EQ(wnd->viewport()->grab().toImage().pixel(expected), qRgb(255, 255, 0));
}

namespace {

// The zoom F3 leaves for the example's miss (Telemetry, released at 0,
// misses 12) from a starting zoom, and whether the job then fills about half
// of the window.
struct MissZoomCase {
    const char* name;
    int startZoom;
    bool zoomKept;
};

class MissNavigatorZoom : public ::testing::TestWithParam<MissZoomCase> {};

// The job's width on screen, in pixels.
double MissJobPixels(ChronalisWnd& wnd, const CMissNavigator::Miss& miss)
{
    const double span = (miss.time - miss.release) / wnd.m_Chart.m_DataScale[0].xunit;
    return span * wnd.m_nZoom / 1000.0 * CScrollView::ScreenDpiX() / 254.0;
}

} // namespace

TEST_P(MissNavigatorZoom, ATinyOrHugeJobFillsAboutHalfTheWindow)
{
    const MissZoomCase& c = GetParam();
    auto wnd = MakeWindow(800, 500, true);
    RecordingUi ui;
    wnd->SetZoom(c.startZoom);
    ASSERT_TRUE(CentreViewOn(*wnd, true, 1, 0));
    auto* navigator = wnd->findChild<CMissNavigator*>();
    PressKey(*wnd, Qt::Key_F3);
    ASSERT_EQ(navigator->Current(), 0);
    const CMissNavigator::Miss miss = navigator->Misses()[0];
    if (c.zoomKept) {
        EXPECT_EQ(wnd->m_nZoom, c.startZoom);
        EXPECT_GE(MissJobPixels(*wnd, miss), CMissNavigator::MIN_JOB_PIXELS);
    } else {
        EXPECT_NE(wnd->m_nZoom, c.startZoom);
        EXPECT_NEAR(MissJobPixels(*wnd, miss), wnd->viewport()->width() / 2.0, wnd->viewport()->width() / 10.0);
    }
    EXPECT_NEAR(CentreTime(*wnd), 12, 0.05);
}

const MissZoomCase kMissZoomCases[] = {
    {"TinyJob", 50, false},     // 12 time units are about 20 pixels
    {"FittingJob", 1500, true}, // wide enough and inside the window
    {"HugeJob", 20000, false},  // far wider than the window
};

INSTANTIATE_TEST_SUITE_P(Zooms, MissNavigatorZoom, ::testing::ValuesIn(kMissZoomCases),
                         [](const ::testing::TestParamInfo<MissZoomCase>& info) {
                             return std::string(info.param.name);
                         });

// The sound has a note beside it: none further, said in words for a moment;
// going to a miss again takes it away.
TEST(MissNavigator, NoFurtherMissShowsANote)
{
    auto wnd = WindowWithTwoMisses();
    RecordingUi ui;
    auto* navigator = wnd->findChild<CMissNavigator*>();
    ASSERT_NE(navigator->Note(), nullptr);
    ASSERT_EQ(navigator->Misses().size(), 2u);
    EXPECT_FALSE(navigator->Note()->isVisible());
    wnd->SetZoom(5000);
    ASSERT_TRUE(CentreViewOn(*wnd, true, 0.5, -1));
    PressKey(*wnd, Qt::Key_F3);
    ASSERT_EQ(navigator->Current(), 0);
    PressKey(*wnd, Qt::Key_F3);
    ASSERT_EQ(navigator->Current(), 1);
    EXPECT_FALSE(navigator->Note()->isVisible());
    PressKey(*wnd, Qt::Key_F3);
    EXPECT_EQ(ui.warningSounds, 1);
    EXPECT_TRUE(navigator->Note()->isVisible());
    EXPECT_EQ(navigator->Note()->text(), QStringLiteral("No further missed deadline"));
    EXPECT_TRUE(wnd->viewport()->rect().contains(navigator->Note()->geometry()));
    PressKey(*wnd, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(navigator->Current(), 0);
    EXPECT_FALSE(navigator->Note()->isVisible());
}
