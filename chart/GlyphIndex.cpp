#include "chart/GlyphIndex.h"

#include "chart/ScheduleChart.h"

#include <algorithm>
#include <limits>

bool CGlyphIndex::Source::operator==(const Source& o) const
{
    return generation == o.generation && pindex == o.pindex && time.left == o.time.left && time.xmin == o.time.xmin
        && time.xunit == o.time.xunit && xmax == o.xmax && channels == o.channels && lists == o.lists
        && counts == o.counts;
}

void CGlyphIndex::Build(const Source& source, const CTaskChannel* const* channels)
{
    Clear();
    m_source = source;
    const size_t n = source.channels.size();
    m_states.assign(n, {});
    m_walked.assign(n, 0);
    m_minX = std::numeric_limits<int>::max();
    m_maxX = std::numeric_limits<int>::min();
    for (size_t i = 0; i < n; ++i) {
        const CTaskChannel& channel = *channels[i];
        const int count = channel.GetEventCount();
        const TaskEvent* events = count > 0 ? channel.GetEvents() : nullptr;
        ChannelWalk w(source.time.left);
        std::vector<ChannelWalk>& states = m_states[i];
        states.reserve(count / kStride + 1);
        double previous = -std::numeric_limits<double>::infinity();
        int e = 0;
        for (; e < count; ++e) {
            const TaskEvent& event = events[e];
            if (event.time > source.xmax)
                break;
            // Out of order, or a code the walk reports: only the walk over
            // every event shows such a list as it is.
            if (!(event.time >= previous) || event.kind < 1 || event.kind >= EVENT_STYLE_COUNT)
                return;
            previous = event.time;
            if (e % kStride == 0)
                states.push_back(w);
            const int X = static_cast<int>(source.time.ToX(event.time));
            m_minX = std::min(m_minX, X);
            m_maxX = std::max(m_maxX, X);
            w.Advance(event.kind, X);
        }
        m_walked[i] = e;
    }
    if (m_minX > m_maxX)
        m_minX = m_maxX = source.time.left;
    m_usable = true;
}

int CGlyphIndex::FirstEventFrom(int i, int64_t chartX) const
{
    const CTaskChannel& channel = *m_source.channels[i];
    const TaskEvent* events = channel.GetEvents();
    const TimeScale& time = m_source.time;
    int lo = 0;
    int hi = m_walked[i];
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (static_cast<int>(time.ToX(events[mid].time)) < chartX)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
