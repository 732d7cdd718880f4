#include "app/PlotEntry.h"

#include "chart/ChartScheduleTarget.h"
#include "view/ChronalisWnd.h"

#include <QPointer>
#include <QWidget>

namespace {

// The only reference to the plot window. The window is deleted with its
// parent; the guarded pointer then reads as no window.
QPointer<ChronalisWnd> g_pPlotWnd;

} // namespace

ChronalisWnd* PlotWindow()
{
    return g_pPlotWnd.data();
}

int PlotCreateWindow(QWidget* parent)
{
    auto* wnd = new ChronalisWnd(parent);
    const int width = parent ? parent->width() : 0;
    const int height = parent ? parent->height() : 0;
    wnd->setWindowTitle(QStringLiteral("title"));
    wnd->setGeometry(0, 0, width - 4, height - 4);
    wnd->setVisible(true);
    g_pPlotWnd = wnd;
    return 1;
}

int PlotAddTask(int pindex, const char* name, double period, double deadline, double computation, double start,
                int priority)
{
    if (ChronalisWnd* wnd = PlotWindow())
        wnd->m_Chart.AddTask(pindex, name, priority, period, deadline, computation, start);
    return 1;
}

int PlotSortAndSchedule(int pindex, int scheduling_policy)
{
    ChronalisWnd* wnd = PlotWindow();
    if (!wnd)
        return 1;
    ChartScheduleTarget chart(wnd->m_Chart);
    if (!chart.SortAndSchedule(pindex, scheduling_policy))
        return 0;
    wnd->m_bScheduled[pindex] = 1;
    return 1;
}

void PlotEntryTarget::AddTask(int pindex, const TaskInfo& task)
{
    PlotAddTask(pindex, task.name.c_str(), task.period, task.deadline, task.computation, task.start, task.priority);
}

bool PlotEntryTarget::SortAndSchedule(int pindex, int policy)
{
    return PlotSortAndSchedule(pindex, policy) != 0;
}

int PlotSelectProcessor(int pindex)
{
    ChronalisWnd* wnd = PlotWindow();
    if (!wnd)
        return 1; // like the other functions: nothing to show yet
    wnd->m_Chart.m_nCurPlot = pindex;
    wnd->OnUpdate(nullptr, 0, nullptr);
    wnd->ZoomFit();
    return 1;
}

int PlotDraw(CDC* dc)
{
    if (ChronalisWnd* wnd = PlotWindow())
        wnd->OnDraw(dc);
    return 1;
}

int PlotZoom(int mode)
{
    if (ChronalisWnd* wnd = PlotWindow()) {
        switch (mode) {
        case 1: wnd->ZoomIn(); break;
        case -1: wnd->ZoomOut(); break;
        case 0: wnd->ZoomFitPage(); break;
        default: break;
        }
    }
    return 1;
}
