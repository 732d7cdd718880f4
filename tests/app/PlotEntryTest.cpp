// The plot entry functions: one window per process, reached only through the
// six functions, each of which does nothing while there is no window.
#include "RecordingUi.h"

#include "app/PlotEntry.h"
#include "platform/MulDiv.h"
#include "platform/RecordingDC.h"
#include "view/ChronalisWnd.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A parent for the plot window; the window goes with it at the end of a test.
struct PlotParent {
    PlotParent(int width = 804, int height = 604)
    {
        parent = std::make_unique<QWidget>();
        parent->resize(width, height);
        parent->show();
        QApplication::processEvents();
        PlotCreateWindow(parent.get());
    }
    ChronalisWnd* Window() const { return PlotWindow(); }
    std::unique_ptr<QWidget> parent;
};

void AddExampleTasks()
{
    PlotAddTask(0, "Sensor", 5, 0, 1, 0.0, 4);
    PlotAddTask(0, "Control", 8, 0, 2, 0.0, 3);
    PlotAddTask(0, "Logger", 10, 0, 3, 0.0, 2);
    PlotAddTask(0, "Telemetry", 20, 12, 5, 0.0, 1);
}

// Every event of processor 0, to see that the view never touches the data.
std::vector<TaskEvent> EventsOf(const ChronalisWnd& wnd)
{
    std::vector<TaskEvent> events;
    const CTaskScreenArray& screens = wnd.m_Chart.m_TaskScreens;
    for (int i = 0; i < screens.GetCount(0); ++i) {
        const CTaskChannel* channel = screens.GetAt(0, i);
        for (int e = 0; e < channel->GetEventCount(); ++e)
            events.push_back(channel->GetEvent(e));
    }
    return events;
}

} // namespace

TEST(PlotEntry, WithoutAWindowEveryFunctionDoesNothingAndReturns1)
{
    ASSERT_EQ(PlotWindow(), nullptr);
    RecordingUi ui;
    CRecordingDC dc;
    EXPECT_EQ(PlotAddTask(0, "A", 5, 0, 1, 0.0, 1), 1);
    EXPECT_EQ(PlotSortAndSchedule(0, 1), 1);
    EXPECT_EQ(PlotSelectProcessor(0), 1);
    EXPECT_EQ(PlotDraw(&dc), 1);
    EXPECT_EQ(PlotZoom(1), 1);
    EXPECT_TRUE(dc.m_calls.empty());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.debugLines.empty());
}

TEST(PlotEntry, CreateWindowMakesAVisibleChildFourPixelsSmaller)
{
    PlotParent p(600, 400);
    ChronalisWnd* wnd = p.Window();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->parentWidget(), p.parent.get());
    EXPECT_EQ(wnd->geometry(), QRect(0, 0, 596, 396));
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_EQ(wnd->windowTitle(), QStringLiteral("title"));
    // Deleted with its parent; the functions then see no window.
    p.parent.reset();
    EXPECT_EQ(PlotWindow(), nullptr);
    EXPECT_EQ(PlotZoom(1), 1);
}

TEST(PlotEntry, AddTaskPassesEveryParameterToItsMember)
{
    PlotParent p;
    PlotAddTask(0, "Pump", 10.5, 9.25, 2.75, 1.5, 5);
    const CTaskScreenArray& screens = p.Window()->m_Chart.m_TaskScreens;
    ASSERT_EQ(screens.GetCount(0), 1);
    const CTaskChannel* channel = screens.GetAt(0, 0);
    EXPECT_STREQ(channel->m_name.GetString(), "Pump");
    EXPECT_EQ(channel->m_priority, 5);
    EXPECT_EQ(channel->m_period, 10.5);
    EXPECT_EQ(channel->m_deadline, 9.25);
    EXPECT_EQ(channel->m_computation, 2.75);
    EXPECT_EQ(channel->m_start, 1.5);
}

TEST(PlotEntry, SortAndScheduleMarksTheProcessor)
{
    RecordingUi ui;
    PlotParent p;
    AddExampleTasks();
    EXPECT_EQ(PlotSortAndSchedule(0, 1), 1);
    EXPECT_EQ(p.Window()->m_bScheduled[0], 1);
    // Ordered by period.
    EXPECT_STREQ(p.Window()->m_Chart.m_TaskScreens.GetAt(0, 0)->m_name.GetString(), "Sensor");
    EXPECT_EQ(ui.debugLines.size(), 3u);
}

TEST(PlotEntry, SortAndScheduleFailures)
{
    RecordingUi ui;
    PlotParent p;
    // A processor without tasks.
    EXPECT_EQ(PlotSortAndSchedule(3, 1), 0);
    EXPECT_EQ(p.Window()->m_bScheduled[3], 0);
    // A policy that does not exist: the sort's message, and no schedule.
    AddExampleTasks();
    EXPECT_EQ(PlotSortAndSchedule(0, 7), 0);
    EXPECT_EQ(p.Window()->m_bScheduled[0], 0);
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(PlotEntry, SelectProcessorResetsAndFitsTheWidth)
{
    RecordingUi ui;
    PlotParent p(804, 604); // the window is 800 x 600
    AddExampleTasks();
    PlotSortAndSchedule(0, 1);
    p.Window()->SetZoom(5000);
    EXPECT_EQ(PlotSelectProcessor(0), 1);
    EXPECT_EQ(p.Window()->m_Chart.m_nCurPlot, 0);
    // 800 pixels are 2117 units of 0.1 mm.
    EXPECT_EQ(p.Window()->m_nZoom, MulDiv(1000, 2117, 2960));
    EXPECT_EQ(ui.warningSounds, 0);
}

TEST(PlotEntry, ZoomModes)
{
    RecordingUi ui;
    PlotParent p;
    AddExampleTasks();
    PlotSortAndSchedule(0, 1);
    PlotSelectProcessor(0);
    ChronalisWnd* wnd = p.Window();
    const int fitted = wnd->m_nZoom;
    const CPoint centre = wnd->GetLogicalCenter();
    const CSize total = wnd->GetTotalSize();

    // Modes other than 0, 1 and -1 change nothing.
    for (int mode : {2, -2, 100}) {
        PlotZoom(mode);
        EXPECT_EQ(wnd->m_nZoom, fitted);
        EXPECT_EQ(wnd->GetLogicalCenter(), centre);
        EXPECT_EQ(wnd->GetTotalSize(), total);
    }
    PlotZoom(1);
    EXPECT_EQ(wnd->m_nZoom, static_cast<int>(fitted * 1.25));
    PlotZoom(-1);
    PlotZoom(-1);
    EXPECT_EQ(wnd->m_nZoom, static_cast<int>(static_cast<int>(static_cast<int>(fitted * 1.25) / 1.25) / 1.25));
    PlotZoom(0);
    EXPECT_EQ(wnd->m_nZoom, fitted);
}

TEST(PlotEntry, ZoomingNeverTouchesTheTaskData)
{
    RecordingUi ui;
    PlotParent p;
    AddExampleTasks();
    PlotSortAndSchedule(0, 1);
    PlotSelectProcessor(0);
    const std::vector<TaskEvent> before = EventsOf(*p.Window());
    ASSERT_FALSE(before.empty());
    for (int mode : {1, 1, 0, -1, 1, -1, -1, 0, 1})
        PlotZoom(mode);
    const std::vector<TaskEvent> after = EventsOf(*p.Window());
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].kind, before[i].kind);
        EXPECT_EQ(after[i].time, before[i].time);
    }
}

TEST(PlotEntry, DrawDrawsTheScheduledChartIntoTheGivenContext)
{
    RecordingUi ui;
    PlotParent p;
    AddExampleTasks();
    CRecordingDC before;
    PlotDraw(&before);
    EXPECT_TRUE(before.m_calls.empty()); // nothing scheduled yet

    PlotSortAndSchedule(0, 1);
    PlotSelectProcessor(0);
    CRecordingDC dc;
    EXPECT_EQ(PlotDraw(&dc), 1);
    EXPECT_FALSE(dc.m_calls.empty());
    // The window prepared the context itself.
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
}
