// The plot entry functions: the small procedural interface through which
// the main dialog drives the one plot window of the process. Every function
// returns 1 unless stated otherwise, and does nothing without a window.
#pragma once

#include "model/Schedule.h"

class CDC;
class ChronalisWnd;
class QWidget;

// Creates the plot window as a child of parent, 4 pixels smaller than it in
// each direction, and remembers it.
int PlotCreateWindow(QWidget* parent);
// Adds a task to processor pindex.
int PlotAddTask(int pindex, const char* name, double period, double deadline, double computation, double start,
                int priority);
// Orders processor pindex by the policy and computes its schedule; 0 when
// either step fails (the processor then stays unmarked and blank).
int PlotSortAndSchedule(int pindex, int scheduling_policy);
// The plot window as the place a task list is scheduled: each task through
// PlotAddTask, the sort and schedule through PlotSortAndSchedule.
class PlotEntryTarget : public ScheduleTarget {
public:
    void AddTask(int pindex, const TaskInfo& task) override;
    bool SortAndSchedule(int pindex, int policy) override;
};
// Shows processor pindex, resets the view to 100 % and fits it to the width.
int PlotSelectProcessor(int pindex);
// Draws the chart into dc (the window prepares it).
int PlotDraw(CDC* dc);
// 0: zoom to fit the page width inside the visible area; 1: zoom in; -1:
// zoom out; anything else does nothing.
int PlotZoom(int mode);

// The window the functions act on; null before PlotCreateWindow and once
// the window has been destroyed with its parent.
ChronalisWnd* PlotWindow();
