// Helpers shared by the chart tests: a schedule chart drawing on a recording
// device context with the identity mapping (zoom 1000, origin 0, a clip
// region far larger than the page), so chart units are the recorded units.
#pragma once

#include "chart/ScheduleChart.h"
#include "platform/RecordingDC.h"

#include <QImage>

#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// The first pixel where two images differ, as text ("none" when none does).
inline std::string FirstPixelApart(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": "
                    + std::to_string(a.pixel(x, y) & 0xFFFFFF) + " instead of "
                    + std::to_string(b.pixel(x, y) & 0xFFFFFF);
    return "none";
}

inline constexpr int kPixelSize = 3; // 0.1 mm units per pixel at 96 dpi, rounded

// A recorded line, as its two end points.
struct Segment {
    CPoint from;
    CPoint to;
    bool operator==(const Segment& o) const { return from == o.from && to == o.to; }
    bool operator!=(const Segment& o) const { return !(*this == o); }
};
inline void PrintTo(const Segment& s, std::ostream* os)
{
    *os << "(" << s.from.x << ", " << s.from.y << ")->(" << s.to.x << ", " << s.to.y << ")";
}

// Measures every text as 40 wide and 10 high, whatever its length.
class FixedExtentDC : public CRecordingDC {
protected:
    CSize DoGetTextExtent(const char*, int) const override { return CSize(40, 10); }
};

inline std::vector<DrawCall> CallsOfKind(const CRecordingDC& dc, DrawCall::Kind kind)
{
    std::vector<DrawCall> calls;
    for (const DrawCall& c : dc.m_calls)
        if (c.kind == kind)
            calls.push_back(c);
    return calls;
}

inline std::vector<Segment> LinesOf(const CRecordingDC& dc)
{
    std::vector<Segment> lines;
    for (const DrawCall& c : CallsOfKind(dc, DrawCall::Line))
        lines.push_back({c.points[0], c.points[1]});
    return lines;
}

// The characters drawn, in order, concatenated.
inline std::string TextOf(const CRecordingDC& dc)
{
    std::string text;
    for (const DrawCall& c : CallsOfKind(dc, DrawCall::Text))
        text += c.text;
    return text;
}

// The page of the window (0, 0, 2960, 2100) with its text font of height 59
// and the given number of channels on processor 0, time 0 to xmax.
class ChartFixture {
public:
    explicit ChartFixture(CRecordingDC* dc = nullptr) : m_dc(dc ? dc : &m_ownDC)
    {
        chart.m_paint.m_pDC = m_dc;
        chart.m_paint.m_nDrawZoom = 1000;
        chart.m_paint.m_ptDrawOrigin = CPoint(0, 0);
        chart.m_paint.m_ClipRegion = CClipRegion(CRect(-100000, 100000, 100000, -100000));
    }

    CRecordingDC& dc() { return *m_dc; }

    void SetFont(int height)
    {
        LOGFONT lf;
        lf.lfHeight = height;
        lf.lfFaceName = "Arial";
        chart.m_paint.m_TextFont.CreateFontIndirect(lf);
        chart.m_paint.m_nFontHeight = height;
    }

    // Adds n tasks named T0, T1, ... with periods 10, 20, ... and lays the
    // page out with the time range 0 to xmax.
    void AddChannels(int n, double xmax = 100.0)
    {
        for (int i = 0; i < n; ++i)
            chart.AddTask(0, ("T" + std::to_string(i)).c_str(), 0, 10.0 * (i + 1), 0.0, 1.0, 0.0);
        chart.SetScale(0, 0.0, 0.0, xmax, 30.0 * (n > 0 ? n : 1));
        LayOutPage();
    }

    void LayOutPage() { chart.LayoutPlot(0, CRect(0, 0, 2960, 2100)); }

    CTaskChannel& Channel(int i) { return *chart.m_TaskScreens.GetAt(0, i); }

    CScheduleChart chart;

private:
    CRecordingDC m_ownDC;
    CRecordingDC* m_dc;
};

// Adds an overloaded set to processor 0 and schedules it in period order, so
// rows hold preemptions, completions and missed deadlines. The first task's
// period and computation time set how closely its events lie.
inline bool ScheduleOverloadedSet(CScheduleChart& chart, double fastPeriod, double fastComputation)
{
    const struct {
        const char* name;
        double period, deadline, computation;
    } tasks[] = {{"fast", fastPeriod, 0, fastComputation},
                 {"mid", 4, 3, 1.3},
                 {"slow", 7, 0, 2.9},
                 {"long", 23, 12, 6.5},
                 {"last", 50, 0, 9}};
    for (const auto& t : tasks)
        chart.AddTask(0, t.name, 0, t.period, t.deadline, t.computation, 0.0);
    chart.m_TaskScreens.Sort(0, 1);
    return chart.Schedule(0, 0.0);
}

// Three tasks in period order, the first with about 15 jobs per pixel
// column at 100 %.
inline void AddThreeTasksFirstDense(CScheduleChart& chart)
{
    chart.AddTask(0, "fast", 0, 0.025, 0, 0.01, 0.0);
    chart.AddTask(0, "second", 0, 0.06, 0, 0.02, 0.0);
    chart.AddTask(0, "slow", 0, 100, 0, 25, 0.0);
    chart.m_TaskScreens.Sort(0, 1);
}

// 120 rows a few pixels high, in period order: their markers reach into the
// neighbouring rows.
inline void AddRowsWithMarkersLargerThanTheirRows(CScheduleChart& chart)
{
    for (int i = 0; i < 120; ++i)
        chart.AddTask(0, ("T" + std::to_string(i)).c_str(), 0, 0.2 + 0.37 * i, 0, 0.0011 * (i + 1), 0.0);
    chart.m_TaskScreens.Sort(0, 1);
}
