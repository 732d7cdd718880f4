#include "view/RowFilter.h"

#include "chart/RealTimePlot.h"
#include "chart/ScheduleChart.h"
#include "model/DeadlineMarks.h"
#include "util/Str.h"

bool NameMatches(const char* name, const std::string& text)
{
    if (!name || text.empty())
        return false;
    const bool pattern = text.find_first_of("*?") != std::string::npos;
    const std::string wanted = pattern ? text : "*" + text + "*";
    CStr matcher;
    return matcher.Match(wanted.c_str(), name);
}

bool ChannelMissesDeadline(const CScheduleChart& chart, int p, int c)
{
    const CTaskChannel& channel = *chart.m_TaskScreens.GetAt(p, c);
    for (const DeadlineVerdict& v : JudgeDeadlines(channel, chart.m_DataScale[p].xmax))
        if (v.mark == DeadlineMark::Missed)
            return true;
    return false;
}

std::vector<int> ShownChannels(const CScheduleChart& chart, int p, const RowFilter& filter)
{
    std::vector<int> shown;
    for (int c = 0; c < chart.GetTaskCount(p); ++c) {
        if (filter.hidden.count(c))
            continue;
        if (filter.onlyMatching && !NameMatches(chart.m_TaskScreens.GetAt(p, c)->m_name.GetString(), filter.text))
            continue;
        if (filter.onlyMisses && !ChannelMissesDeadline(chart, p, c))
            continue;
        shown.push_back(c);
    }
    return shown;
}
