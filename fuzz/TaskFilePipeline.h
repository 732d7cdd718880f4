// What the program does with a task file, as one call: read it, add every
// task to the default processor, sort by period, schedule and paint the chart on the
// recording device context. Shared by the fuzz target and the tests that
// replay its findings, so both run exactly the same steps.
#pragma once

#include "chart/ChartPainter.h"
#include "chart/ChartScheduleTarget.h"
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

// Estimated work of sorting and scheduling the chart's processor pindex with
// the horizon the driver chooses for any task set with a usable period: the
// longest period.
inline ScheduleWorkEstimate EstimateProcessorWork(const CScheduleChart& chart, int pindex)
{
    const int n = chart.GetTaskCount(pindex);
    std::vector<const CTaskChannel*> channels;
    double longest = 0.0;
    for (int i = 0; i < n; ++i) {
        channels.push_back(chart.m_TaskScreens.GetAt(pindex, i));
        longest = std::max(longest, channels.back()->m_period);
    }
    return EstimateScheduleWork(channels.data(), n, longest);
}

// The fuzz targets run under a 2 GB memory cap and a time limit per input:
// the pipeline keeps to the event budget's fixed floor, whatever the
// machine, and measures the walk against the length the passes finish in a
// second or two.
constexpr double kPipelineWalkBudget = 1e9;

// The chart as the steps' target, which sorts and then schedules only a task
// set within budgetShare of the budgets (or beyond the budget, where
// Schedule refuses it as in the program).
class PipelineTarget : public ChartScheduleTarget {
public:
    PipelineTarget(CScheduleChart& chart, double budgetShare, TaskFilePipelineResult& result)
        : ChartScheduleTarget(chart), m_budgetShare(budgetShare), m_result(result)
    {}

    bool SortAndSchedule(int pindex, int policy) override
    {
        if (!m_chart.m_TaskScreens.Sort(pindex, policy))
            return false;
        SetScheduleEventBudget(SCHEDULE_MIN_EVENT_BUDGET);
        const ScheduleWorkEstimate work = EstimateProcessorWork(m_chart, pindex);
        const bool withinShare = work.events <= m_budgetShare * SCHEDULE_MIN_EVENT_BUDGET
            && work.largestChannelEvents <= m_budgetShare * SCHEDULE_CHANNEL_EVENT_BUDGET
            && work.walkSteps <= m_budgetShare * kPipelineWalkBudget
            && work.reorderSteps <= m_budgetShare * SCHEDULE_REORDER_BUDGET;
        if (work.FitsBudget() && !withinShare)
            return false;
        m_result.scheduleRun = true;
        return m_chart.Schedule(pindex, 0.0);
    }

private:
    double m_budgetShare;
    TaskFilePipelineResult& m_result;
};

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
    PipelineTarget target(chart, budgetShare, result);
    result.scheduled = ScheduleTaskList(target, tasks, DEFAULT_PROCESSOR, SCHEDULE_BY_PERIOD);
    if (!result.scheduleRun)
        return result;
    for (int i = 0; i < chart.GetTaskCount(DEFAULT_PROCESSOR); ++i)
        result.events += chart.m_TaskScreens.GetAt(DEFAULT_PROCESSOR, i)->GetEventCount();

    // The window paints only a processor marked ready; so does this: the
    // whole page at 100 %, then a window onto the middle of the page at the
    // largest zoom, where chart positions far outside the device's range
    // are scaled and clipped, and the whole page again in the window's
    // jobs-only view, whose bars are cut to spans read from the lists.
    chart.m_nCurPlot = DEFAULT_PROCESSOR;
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
