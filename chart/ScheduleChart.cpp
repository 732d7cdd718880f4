#include "chart/RealTimePlot.h"

CScheduleChart::CScheduleChart()
{
    m_nCurPlot = 0;
    InitEventStyles();
}

int CScheduleChart::AddTask(int pindex, const char* name, int priority, double period, double deadline,
                            double computation, double start)
{
    m_bListsFromSchedule = false; // until the next schedule
    CTaskChannel* channel = m_TaskScreens.AddChannel(pindex);
    if (!channel)
        return -1;
    channel->m_name = name;
    channel->m_period = period;
    channel->m_deadline = deadline;
    channel->m_priority = priority;
    channel->m_computation = computation;
    channel->m_start = start;
    if (!channel->SetEventCapacity(static_cast<unsigned>(m_nEventCapacity)))
        return -1;
    return m_TaskScreens.GetCount(pindex);
}

bool CScheduleChart::SetScale(int pindex, double xmin, double ymin, double xmax, double ymax)
{
    if (ymax <= ymin)
        return false;
    m_DataScale[pindex].xmin = xmin;
    m_DataScale[pindex].ymin = ymin;
    m_DataScale[pindex].xmax = xmax;
    m_DataScale[pindex].ymax = ymax;
    return true;
}
