// A schedule that shows pass message boxes on purpose. Task files no longer
// lead the passes to any: this one gets there through a list made by hand.
#pragma once

#include "chart/ScheduleChart.h"
#include "model/TaskFile.h"

#include <list>
#include <memory>

// Three tasks (horizon 300); the highest one's list holds, before the passes,
// a PREEMPTED at 0.25 with no RESUME after it. Every walk over that list goes
// back to 0 and round again, a quarter of a unit at a time: a job that needs
// 40 fills the work buffer long before its demand is met, so each of the four
// jobs shows "GetFreeTimeBound() needs more memory" for each lower task and
// at its completion (twelve boxes), and each job after the first also shows
// "wrong" there first (nine more).
inline std::unique_ptr<CScheduleChart> BoxStormChart()
{
    auto chart = std::make_unique<CScheduleChart>();
    std::list<TaskInfo> tasks;
    ReadTaskText("CPU\n1 hi 100 0 40 0 7\n2 mid 150 0 5 0 6\n3 low 300 0 5 0 5\n", tasks);
    for (const TaskInfo& t : tasks)
        chart->AddTask(0, t.name.c_str(), t.priority, t.period, t.deadline, t.computation, t.start);
    chart->m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD);
    chart->m_TaskScreens.GetAt(0, 0)->AddEvent(0.25, PREEMPTED);
    return chart;
}
