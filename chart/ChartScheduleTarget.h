// The chart as the place a task list is scheduled: its own AddTask, the
// sort of its channel arrays and its Schedule, which also sets the rows,
// the data ranges, the legend and the axis title.
#pragma once

#include "chart/ScheduleChart.h"
#include "model/Schedule.h"

class ChartScheduleTarget : public ScheduleTarget {
public:
    // With cancel, the computation stops when it is asked to (a newer edit).
    explicit ChartScheduleTarget(CScheduleChart& chart, CancelToken* cancel = nullptr)
        : m_chart(chart), m_cancel(cancel)
    {}

    void AddTask(int pindex, const TaskInfo& task) override
    {
        m_chart.AddTask(pindex, task.name.c_str(), task.priority, task.period, task.deadline, task.computation,
                        task.start);
    }
    bool SortAndSchedule(int pindex, int policy) override
    {
        if (!m_chart.m_TaskScreens.Sort(pindex, policy))
            return false;
        return m_cancel ? m_chart.Schedule(pindex, 0.0, *m_cancel) : m_chart.Schedule(pindex, 0.0);
    }

protected:
    CScheduleChart& m_chart;
    CancelToken* m_cancel;
};
