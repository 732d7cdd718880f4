// CScheduleChart's rows: which channel each row of a plot shows. A view that
// hides rows or shows only some gives the chart a map; everything the chart
// draws per row goes through it, so the rows shown keep the drawing they have
// in the chart of every row.
#include "chart/ScheduleChart.h"

int CScheduleChart::RowCount(int pindex) const
{
    const std::vector<int>& map = m_rowMap[pindex];
    return map.empty() || !m_paint.m_bRowMap ? GetTaskCount(pindex) : static_cast<int>(map.size());
}

int CScheduleChart::RowChannelIndex(int pindex, int row) const
{
    const std::vector<int>& map = m_rowMap[pindex];
    return map.empty() || !m_paint.m_bRowMap ? row : map[static_cast<size_t>(row)];
}

bool CScheduleChart::SetRowMap(int pindex, const std::vector<int>& channels)
{
    if (pindex < 0 || pindex >= MAX_PLOTS)
        return false;
    const int n = GetTaskCount(pindex);
    std::vector<bool> seen(static_cast<size_t>(n > 0 ? n : 0), false);
    for (int c : channels) {
        if (c < 0 || c >= n || seen[static_cast<size_t>(c)])
            return false;
        seen[static_cast<size_t>(c)] = true;
    }
    m_rowMap[pindex] = channels;
    return true;
}
