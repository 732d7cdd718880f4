// What the program does with a task file, as one call: read it, add every
// task to processor 0, sort by period, schedule and paint the chart on the
// recording device context. Shared by the fuzz target and the tests that
// replay its findings, so both run exactly the same steps.
#pragma once

#include "chart/ChartPainter.h"
#include "chart/RealTimePlot.h"
#include "model/EventBudget.h"
#include "model/TaskFile.h"
#include "platform/MulDiv.h"
#include "platform/RecordingDC.h"

#include <algorithm>
#include <list>
#include <string>
#include <vector>

struct TaskFilePipelineResult {
    std::string label;
    size_t tasks = 0;         // records read
    bool scheduleRun = false; // Schedule was called
    bool scheduled = false;   // and returned true
    size_t events = 0;        // events of all channels
    size_t drawCalls = 0;     // calls recorded by the paint
};

// Logical units of one screen pixel at 96 dpi in the chart's mapping.
constexpr int kPixelSize = 3;
// The plot window's largest zoom, per mille.
constexpr int kLargestZoom = 1022611;

// A window of 1280 x 1024 pixels onto the middle of the page at the largest
// zoom, as the plot window prepares it (page top at logical y 0, body below).
inline ChartViewport LargestZoomView(const CScheduleChart& chart)
{
    const int width = MulDiv(chart.m_sizePage.cx, kLargestZoom, 1000);
    const int height = MulDiv(chart.m_sizePage.cy, kLargestZoom, 1000);
    const int w = 1280 * kPixelSize;
    const int h = 1024 * kPixelSize;
    ChartViewport view;
    view.zoom = kLargestZoom;
    view.drawOrigin = CPoint(0, height);
    view.pixelSize = kPixelSize;
    view.visible = CRect(width / 2 - w / 2, -height / 2 + h / 2, width / 2 + w / 2, -height / 2 - h / 2);
    return view;
}

// Estimated work of sorting and scheduling the chart's processor 0 with the
// horizon the driver chooses for any task set with a usable period: the
// longest period.
inline ScheduleWorkEstimate EstimateProcessorWork(const CScheduleChart& chart)
{
    const int n = chart.GetTaskCount(0);
    std::vector<const CTaskChannel*> channels;
    double longest = 0.0;
    for (int i = 0; i < n; ++i) {
        channels.push_back(chart.m_TaskScreens.GetAt(0, i));
        longest = std::max(longest, channels.back()->m_period);
    }
    return EstimateScheduleWork(channels.data(), n, longest);
}

// The fuzz targets run under a 2 GB memory cap and a time limit per input:
// the pipeline keeps to the event budget's fixed floor, whatever the
// machine, and measures the walk against the length the passes finish in a
// second or two.
constexpr double kPipelineWalkBudget = 1e9;

// Runs the steps on text. A task set whose schedule fits the event budget
// but whose estimate exceeds budgetShare of any of its figures is read and
// sorted but not scheduled, so that a fuzzer spends its time on many small
// inputs; over the budget Schedule runs and refuses, as in the program.
inline TaskFilePipelineResult RunTaskFilePipeline(const std::string& text, double budgetShare = 1.0)
{
    TaskFilePipelineResult result;
    std::list<TaskInfo> tasks;
    result.label = ReadTaskText(text, tasks);
    result.tasks = tasks.size();
    if (tasks.empty())
        return result;

    CScheduleChart chart;
    for (const TaskInfo& t : tasks)
        chart.AddTask(0, t.name.c_str(), t.priority, t.period, t.deadline, t.computation, t.start);
    if (!chart.m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD))
        return result;

    SetScheduleEventBudget(SCHEDULE_MIN_EVENT_BUDGET);
    const ScheduleWorkEstimate work = EstimateProcessorWork(chart);
    const bool withinShare = work.events <= budgetShare * SCHEDULE_MIN_EVENT_BUDGET
        && work.largestChannelEvents <= budgetShare * SCHEDULE_CHANNEL_EVENT_BUDGET
        && work.walkSteps <= budgetShare * kPipelineWalkBudget
        && work.reorderSteps <= budgetShare * SCHEDULE_REORDER_BUDGET;
    if (work.FitsBudget() && !withinShare)
        return result;
    result.scheduleRun = true;
    result.scheduled = chart.Schedule(0, 0.0);
    for (int i = 0; i < chart.GetTaskCount(0); ++i)
        result.events += chart.m_TaskScreens.GetAt(0, i)->GetEventCount();

    // The window paints only a processor marked ready; so does this: the
    // whole page at 100 %, then a window onto the middle of the page at the
    // largest zoom, where chart positions far outside the device's range
    // are scaled and clipped, and the whole page again in the window's
    // jobs-only view, whose bars are cut to spans read from the lists.
    chart.m_nCurPlot = 0;
    if (result.scheduled) {
        CRecordingDC page(CSize(1119, 794));
        RenderChartPage(chart, page, 1000, kPixelSize);
        CRecordingDC zoomed(CSize(1280, 1024));
        PrepareChartDC(chart, zoomed, LargestZoomView(chart), false, true);
        DrawChart(chart, zoomed, true);
        CRecordingDC jobs(CSize(1119, 794));
        ChartViewport jobsView;
        jobsView.drawOrigin = CPoint(0, chart.m_sizePage.cy);
        jobsView.visible = CRect(0, 0, chart.m_sizePage.cx, -chart.m_sizePage.cy);
        jobsView.pixelSize = kPixelSize;
        jobsView.jobsOnly = true;
        PrepareChartDC(chart, jobs, jobsView, false, true);
        DrawChart(chart, jobs, true);
        result.drawCalls = page.m_calls.size() + zoomed.m_calls.size() + jobs.m_calls.size();
    }
    return result;
}
