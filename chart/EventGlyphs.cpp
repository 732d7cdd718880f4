// CScheduleChart's event glyphs: the walk over every channel's events that
// draws release arrows, waiting boxes, execution and preemption bars,
// completion arrows and deadline marks, and the marker shapes it uses.
#include "chart/RealTimePlot.h"

#include "model/DeadlineMarks.h"
#include "platform/DeviceContext.h"
#include "platform/PlatformUi.h"
#include "platform/ScopedDrawingState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

EventStyle CScheduleChart::s_EventStyle[EVENT_STYLE_COUNT] = {};

void CScheduleChart::InitEventStyles()
{
    s_EventStyle[RELEASE] = {TRIANGLE_UP, RGB(200, 0, 0)};
    s_EventStyle[START] = {TRIANGLE_UP, RGB(0, 0, 0)};
    s_EventStyle[COMPLETE] = {TRIANGLE_DOWN, RGB(0, 0, 255)};
    s_EventStyle[PREEMPTED] = {TRIANGLE_UP, RGB(0, 0, 255)};
    s_EventStyle[RESUME] = {TRIANGLE_UP, RGB(255, 255, 0)};
}

namespace {

// Drawing state of the channel being walked. The model's lists begin with a
// release at time 0, which sets the positions; a list that begins otherwise
// starts from the plot's left edge on the channel's baseline.
struct ChannelWalk {
    int lastX;
    int lastY;
    int preemptX;
    int preemptY;
    bool started = false;
    bool completed = false;
    int preemptDepth = 0;

    ChannelWalk(int left, int baseline) : lastX(left), lastY(baseline), preemptX(left), preemptY(baseline) {}
};

constexpr COLORREF kExecutionBlue = RGB(0, 0, 255);
constexpr COLORREF kDeadlineMet = RGB(0, 200, 0);
constexpr COLORREF kDeadlineMissed = RGB(200, 0, 0);

// Which chart coordinates of one axis cannot reach the visible area: the
// mapping never decreases as the chart coordinate grows, within the span
// where it is exact, so a range of chart coordinates maps between the device
// images of its ends. Worked out once per paint, each test is then two
// comparisons.
class AxisCut {
public:
    // min and max: the visible device interval, both ends excluded.
    AxisCut(const AxisMap& map, int min, int max)
    {
        if (!(min < max))
            return; // nothing is ever skipped
        const ChartSpan span = map.ExactSpan();
        m_first = span.first;
        m_last = span.last;
        if (m_first > m_last)
            return;
        // The last v at or before min, and the first at or beyond max.
        m_belowMin = map.LastAtMost(min);
        m_aboveMax = map.FirstAtLeast(max);
    }

    // True when every point between the chart coordinates lo and hi lies on
    // or beyond one edge of the visible interval, which clipping rejects.
    bool Outside(int64_t lo, int64_t hi) const
    {
        return lo >= m_first && hi <= m_last && (hi <= m_belowMin || lo >= m_aboveMax);
    }

private:
    // The chart coordinates converted exactly; an empty range skips nothing.
    int64_t m_first = 1;
    int64_t m_last = 0;
    int64_t m_belowMin = 0;
    int64_t m_aboveMax = 0;
};

} // namespace

void CScheduleChart::DrawChannels()
{
    const int p = m_nCurPlot;
    const int n = GetTaskCount(p);
    if (n < 1)
        return;
    SetYGrid(n);
    m_nameSpacing.Reset();

    const int pitch = m_PlotHeight[p] / n;       // row height
    const int L = static_cast<int>(pitch * 0.5); // bar height
    const int S = L / 10 > 6 ? L / 10 : 6;       // marker size
    const int D = static_cast<int>(pitch * 0.7); // deadline line length
    const double xmax = m_DataScale[p].xmax;

    // Glyphs that lie wholly beyond one edge of the visible area are clipped
    // away entirely; their events only move the walk along. A marker reaches
    // at most its half-width (2 of them vertically, for the triangles) from
    // its point; one more unit covers the rounding and the second line of a
    // missed deadline.
    // An empty visible interval makes a cut that skips nothing.
    const bool skip = m_bSkipHiddenGlyphs;
    const CClipRegion& visible = m_paint.m_ClipRegion;
    const AxisCut cutX(m_paint.MapX(), skip ? visible.xmin : 0, skip ? visible.xmax : 0);
    const AxisCut cutY(m_paint.MapY(), skip ? visible.ymin : 0, skip ? visible.ymax : 0);
    const int64_t reach =
        std::abs(static_cast<int64_t>(m_bPrinting ? S * static_cast<int64_t>(m_nPrintScale) : S)) + 2;

    // TimeToX(p, t), with the scale read once: the drawing calls in the walk
    // are virtual, so the compiler would read it again for every event.
    const TimeScale time = TimeScaleOf(p);

    for (int i = 0; i < n; ++i) {
        const CTaskChannel* channel = m_TaskScreens.GetAt(p, i);
        const char* name = channel->m_name.GetString();
        DrawChannelLabel(name ? name : "", i);

        const int Y = ChannelY(p, i + 1); // the channel's baseline
        // Every glyph of the row lies between these chart y.
        const int64_t rowLow = static_cast<int64_t>(Y) + std::min(0, std::min(L, D)) - 2 * reach;
        const int64_t rowHigh = static_cast<int64_t>(Y) + std::max(0, std::max(L, D)) + 2 * reach;
        const bool rowHidden = cutY.Outside(rowLow, rowHigh);
        ChannelWalk w(m_PlotLeft[p], Y);
        const int count = channel->GetEventCount();
        for (int e = 0; e < count; ++e) {
            const TaskEvent& event = channel->GetEvent(e);
            if (event.time > xmax)
                break; // the list is in time order
            const int X = static_cast<int>(time.ToX(event.time));
            if (event.kind < 1 || event.kind >= EVENT_STYLE_COUNT) {
                AfxMessageBox("Something Wrong", AppTitle());
                continue;
            }
            // What this event draws spans from the leftmost to the rightmost
            // of X and the walk's open positions.
            const bool shown = !rowHidden
                && !cutX.Outside(static_cast<int64_t>(std::min(X, std::min(w.lastX, w.preemptX))) - reach,
                                 static_cast<int64_t>(std::max(X, std::max(w.lastX, w.preemptX))) + reach);
            const EventStyle& st = s_EventStyle[event.kind];
            switch (event.kind) {
            case RELEASE:
                if (shown) {
                    DrawMarker(X, Y, st.shape, S, st.colour);
                    // The previous job still ran when this one was released.
                    if (!w.completed && w.preemptDepth < 1 && event.time > 0)
                        FillArea(w.lastX, w.lastY, X, Y + L, kExecutionBlue);
                }
                w.lastX = X;
                w.lastY = Y;
                w.completed = false;
                w.started = false;
                break;
            case START:
                if (shown)
                    DrawRect(CRect(w.lastX, w.lastY, X, Y + L), st.colour); // the wait since the release
                w.lastX = X;
                w.lastY = Y;
                w.started = true;
                break;
            case COMPLETE:
                if (shown) {
                    FillArea(w.lastX, w.lastY, X, Y + L, st.colour);
                    DrawMarker(X, Y + L, st.shape, S, st.colour);
                }
                w.lastX = X;
                w.lastY = Y;
                w.completed = true;
                break;
            case PREEMPTED:
                if (shown && w.started && !w.completed)
                    FillArea(w.lastX, w.lastY, X, Y + L, st.colour);
                if (w.preemptDepth == 0) {
                    w.preemptX = X;
                    w.preemptY = Y;
                }
                ++w.preemptDepth;
                break;
            case RESUME:
                // From the outermost open preemption: nested ones share one bar.
                if (shown)
                    FillArea(w.preemptX, w.preemptY, X, Y + L, st.colour);
                --w.preemptDepth;
                w.lastX = X;
                w.lastY = Y;
                break;
            case DEADLINE: {
                // The rule is shared with the schedule report's count of misses.
                const DeadlineMark mark = JudgeDeadline(*channel, event.time, w.completed);
                if (mark == DeadlineMark::Met) {
                    if (shown)
                        DrawLine(X, Y, X, Y + D, kDeadlineMet);
                } else if (mark == DeadlineMark::Missed) {
                    // Drawn even out of sight: the marker's polygon is not clipped.
                    DrawLine(X, Y, X, Y + D, kDeadlineMissed);
                    DrawLine(X + 1, Y, X + 1, Y + D, kDeadlineMissed);
                    DrawMarker(X, Y + D, FILLED_DIAMOND, S, kDeadlineMissed);
                }
                break;
            }
            default: // BLOCK, 7 and 8 draw nothing
                break;
            }
        }
    }
}

void CScheduleChart::DrawMarker(int x, int y, int shape, int size, COLORREF color)
{
    // Pen and brush of the marker's colour, selected while it is drawn.
    CDC& dc = *m_paint.m_pDC;
    GdiObject pen = PenObject(PS_SOLID, 0, color);
    GdiObject brush = SolidBrushObject(color);
    ScopedDrawingState state(dc);
    if (color != CLR_CURRENT) {
        state.Select(&pen);
        state.Select(&brush);
    }

    const int s = m_bPrinting ? size * m_nPrintScale : size;
    const double r2 = std::sqrt(2.0);
    const double r3 = std::sqrt(3.0);
    // Equilateral triangles of side 2s: offsets of the base and the tip from
    // the point, and the shift that puts the tip (or base) on it.
    const int c = static_cast<int>(r3 * (2 * s) / 3.0);
    const double third = r3 * s / 3.0;
    const double twoThirds = r3 * (2 * s) / 3.0;

    switch (shape) {
    case PLUS:
        DrawLine(x - s, y, x + s, y, CLR_CURRENT);
        DrawLine(x, y - s, x, y + s, CLR_CURRENT);
        break;
    case CROSS: {
        const double a = r2 * s / 2;
        DrawLine(static_cast<int>(x + a), static_cast<int>(y - a), static_cast<int>(x - a), static_cast<int>(y + a),
                 CLR_CURRENT);
        DrawLine(static_cast<int>(x - a), static_cast<int>(y - a), static_cast<int>(x + a), static_cast<int>(y + a),
                 CLR_CURRENT);
        break;
    }
    case STAR: {
        const double h = r3 * s / 2;
        const int w = s / 2;
        DrawLine(x - s, y, x + s, y, CLR_CURRENT);
        DrawLine(x - w, static_cast<int>(y + h), x + w, static_cast<int>(y - h), CLR_CURRENT);
        DrawLine(x - w, static_cast<int>(y - h), x + w, static_cast<int>(y + h), CLR_CURRENT);
        break;
    }
    case TRIANGLE_UP: {
        const int baseY = static_cast<int>(y - third) - c;
        const CPoint p0(x - s, baseY), p1(x + s, baseY), p2(x, static_cast<int>(y + twoThirds) - c);
        DrawLine(p0.x, p0.y, p1.x, p1.y, CLR_CURRENT);
        DrawLine(p1.x, p1.y, p2.x, p2.y, CLR_CURRENT);
        DrawLine(p2.x, p2.y, p0.x, p0.y, CLR_CURRENT);
        break;
    }
    case DIAMOND: {
        const CPoint corners[4] = {{x - s, y}, {x, y + s}, {x + s, y}, {x, y - s}};
        dc.MoveTo(ToDeviceX(corners[0].x), ToDeviceY(corners[0].y));
        for (int k = 1; k <= 4; ++k)
            dc.LineTo(ToDeviceX(corners[k % 4].x), ToDeviceY(corners[k % 4].y));
        break;
    }
    case SQUARE: DrawRect(CRect(x - s, y - s, x + s, y + s), CLR_CURRENT); break;
    case FILLED_TRIANGLE_UNDER: {
        const int c1 = static_cast<int>(third);
        const int baseY = static_cast<int>(y + third) - c1;
        const CPoint corners[3] = {{x - s, baseY}, {x + s, baseY}, {x, static_cast<int>(y - twoThirds) - c1}};
        DrawDevicePolygon(corners, 3);
        break;
    }
    case FILLED_TRIANGLE_DOWN: {
        const int baseY = static_cast<int>(y + third) + c;
        const CPoint corners[3] = {{x - s, baseY}, {x + s, baseY}, {x, static_cast<int>(y - twoThirds) + c}};
        DrawDevicePolygon(corners, 3);
        break;
    }
    case FILLED_DIAMOND: {
        const CPoint corners[4] = {{x - s, y}, {x, y + s}, {x + s, y}, {x, y - s}};
        DrawDevicePolygon(corners, 4);
        break;
    }
    case FILLED_SQUARE:
        FillArea(x - s, y - s, x + s, y + s, CLR_CURRENT); // with the brush selected above
        break;
    case TRIANGLE_DOWN: {
        const int baseY = static_cast<int>(y + third) + c;
        const CPoint p0(x - s, baseY), p1(x + s, baseY), p2(x, static_cast<int>(y - twoThirds) + c);
        DrawLine(p0.x, p0.y, p1.x, p1.y, CLR_CURRENT);
        DrawLine(p1.x, p1.y, p2.x, p2.y, CLR_CURRENT);
        DrawLine(p2.x, p2.y, p0.x, p0.y, CLR_CURRENT);
        break;
    }
    default: // 3, 7 and unknown codes: nothing
        break;
    }
}
