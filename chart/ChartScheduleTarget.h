// The chart as the place a task list is scheduled: its own AddTask, the
// sort of its channel arrays and its Schedule, which also sets the rows,
// the data ranges, the legend and the axis title.
#pragma once

#include "chart/ScheduleChart.h"
#include "model/Schedule.h"

class ChartScheduleTarget : public ScheduleTarget {
public:
    explicit ChartScheduleTarget(CScheduleChart& chart) : m_chart(chart) {}

    void AddTask(int pindex, const TaskInfo& task) override
    {
        m_chart.AddTask(pindex, task.name.c_str(), task.priority, task.period, task.deadline, task.computation,
                        task.start);
    }
    bool SortAndSchedule(int pindex, int policy) override
    {
        return m_chart.m_TaskScreens.Sort(pindex, policy) && m_chart.Schedule(pindex, 0.0);
    }

protected:
    CScheduleChart& m_chart;
};
