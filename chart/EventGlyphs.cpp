// CScheduleChart's event glyphs: the walk over every channel's events that
// draws release arrows, waiting boxes, execution and preemption bars,
// completion arrows and deadline marks, and the marker shapes it uses.
#include "chart/RealTimePlot.h"

#include "model/DeadlineMarks.h"
#include "platform/DeviceContext.h"
#include "platform/PlatformUi.h"
#include "platform/ScopedDrawingState.h"

#include "util/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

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

constexpr int64_t kNoLimit = int64_t{1} << 40; // beyond any chart x

// A rectangle in one coordinate system, as closed ranges per axis.
struct Box {
    int64_t xlo, xhi, ylo, yhi;
    bool IsEmpty() const { return xlo > xhi || ylo > yhi; }
};

// The device rectangle's logical image, normalised and grown (or shrunk,
// with a negative by) by the given logical units on every side.
Box LogicalBox(const CDC& dc, const CRect& device, int by)
{
    CRect r = device;
    dc.DPtoLP(&r);
    return {std::min<int64_t>(r.left, r.right) - by, std::max<int64_t>(r.left, r.right) + by,
            std::min<int64_t>(r.top, r.bottom) - by, std::max<int64_t>(r.top, r.bottom) + by};
}

CRect Intersect(const CRect& a, const CRect& b)
{
    return CRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

int Gcd(int a, int b)
{
    while (b) {
        const int t = a % b;
        a = b;
        b = t;
    }
    return a < 0 ? -a : a;
}

// Logical units after which the logical-to-device rounding repeats itself
// exactly (a shift by it moves every point by the same whole number of
// pixels); 0 when only the same origin maps alike.
int RoundingPeriod(int unitsPerInch, int dpi)
{
    if (unitsPerInch <= 0)
        return 1; // one unit per pixel
    if (dpi <= 0)
        return 0;
    const int g = Gcd(unitsPerInch, dpi);
    // Halves, which MulDiv rounds away from zero, break the repetition
    // where the sign changes; they occur only when g divides upi / 2.
    if (unitsPerInch % 2 == 0 && (unitsPerInch / 2) % g == 0)
        return 0;
    return unitsPerInch / g;
}

bool SameShift(int before, int now, int period)
{
    if (period == 0)
        return before == now;
    return (static_cast<int64_t>(now) - before) % period == 0;
}

// Where a fast paint must draw, in chart units: what may show (seen), less
// what the glyph layer gives (given). A drawing is needed when its extent
// meets the first and does not lie wholly inside the second.
struct GlyphBoxes {
    Box seen;
    Box given; // empty: the layer gives nothing

    bool Needed(int64_t x0, int64_t x1, int64_t y0, int64_t y1) const
    {
        if (x1 < seen.xlo || x0 > seen.xhi || y1 < seen.ylo || y0 > seen.yhi)
            return false;
        return !(x0 >= given.xlo && x1 <= given.xhi && y0 >= given.ylo && y1 <= given.yhi);
    }
};

// The longest a single line or polygon of a marker of size s reaches along
// either axis, in chart units, rounding included: every shape keeps its
// corners within s of its point, but for the triangles' height of
// sqrt(3) * s, which is less than 2s.
int64_t MarkerLineSpan(int s)
{
    return 2 * static_cast<int64_t>(std::abs(s)) + 2;
}

// The lowest and highest chart y of the corners DrawMarker gives a marker of
// this shape and size at y (size already scaled), worked out as it does.
struct ChartRangeY {
    int lo;
    int hi;
};

ChartRangeY MarkerRangeY(int shape, int y, int s)
{
    const double r2 = std::sqrt(2.0);
    const double r3 = std::sqrt(3.0);
    const int c = static_cast<int>(r3 * (2 * s) / 3.0);
    const double third = r3 * s / 3.0;
    const double twoThirds = r3 * (2 * s) / 3.0;
    auto range = [](int a, int b) { return ChartRangeY{std::min(a, b), std::max(a, b)}; };
    switch (shape) {
    case CROSS: {
        const double a = r2 * s / 2;
        return range(static_cast<int>(y - a), static_cast<int>(y + a));
    }
    case STAR: {
        const double h = r3 * s / 2;
        return range(static_cast<int>(y - h), static_cast<int>(y + h));
    }
    case TRIANGLE_UP: return range(static_cast<int>(y - third) - c, static_cast<int>(y + twoThirds) - c);
    case FILLED_TRIANGLE_UNDER: {
        const int c1 = static_cast<int>(third);
        return range(static_cast<int>(y + third) - c1, static_cast<int>(y - twoThirds) - c1);
    }
    case TRIANGLE_DOWN:
    case FILLED_TRIANGLE_DOWN: return range(static_cast<int>(y + third) + c, static_cast<int>(y - twoThirds) + c);
    default: return range(y - s, y + s); // PLUS, DIAMOND, SQUARE and the filled ones; nothing for 3 and 7
    }
}

} // namespace

// What one paint's glyphs are drawn with, fixed for the paint.
struct CScheduleChart::GlyphPaint {
    int p;
    int n;
    int pitch;
    int L; // bar height
    int S; // marker size
    int D; // deadline line length
    double xmax;
    TimeScale time;
    int64_t reach; // how far a marker reaches from its point, in chart units
    AxisCut cutX;
    AxisCut cutY;
    // Set for the walks of a fast paint on a device that keeps only pixels:
    // each drawing is then made only where it is needed.
    const GlyphBoxes* boxes = nullptr;
    // Set while the layer is drawn: the walk keeps its drawings in the list
    // instead of making them.
    GlyphOpList* record = nullptr;

    // Every glyph of the row whose baseline is Y lies between these chart y.
    int64_t RowLow(int Y) const { return static_cast<int64_t>(Y) + std::min(0, std::min(L, D)) - 2 * reach; }
    int64_t RowHigh(int Y) const { return static_cast<int64_t>(Y) + std::max(0, std::max(L, D)) + 2 * reach; }
};

void CScheduleChart::DrawChannels()
{
    const int p = m_nCurPlot;
    const int n = GetTaskCount(p);
    if (n < 1)
        return;
    SetYGrid(n);
    m_nameSpacing.Reset();
    m_glyphReport = GlyphPaintReport();

    const int pitch = m_PlotHeight[p] / n;       // row height
    const int L = static_cast<int>(pitch * 0.5); // bar height
    const int S = L / 10 > 6 ? L / 10 : 6;       // marker size

    // Glyphs that lie wholly beyond one edge of the visible area are clipped
    // away entirely; their events only move the walk along. A marker reaches
    // at most its half-width (2 of them vertically, for the triangles) from
    // its point; one more unit covers the rounding and the second line of a
    // missed deadline.
    // An empty visible interval makes a cut that skips nothing.
    const bool skip = m_bSkipHiddenGlyphs;
    const CClipRegion& visible = m_paint.m_ClipRegion;
    const GlyphPaint g{p, n, pitch, L, S,
                       static_cast<int>(pitch * 0.7), // deadline line length
                       m_DataScale[p].xmax,
                       // TimeToX(p, t), with the scale read once: the drawing
                       // calls in the walk are virtual, so the compiler would
                       // read it again for every event.
                       TimeScaleOf(p),
                       std::abs(static_cast<int64_t>(m_bPrinting ? S * static_cast<int64_t>(m_nPrintScale) : S)) + 2,
                       AxisCut(m_paint.MapX(), skip ? visible.xmin : 0, skip ? visible.xmax : 0),
                       AxisCut(m_paint.MapY(), skip ? visible.ymin : 0, skip ? visible.ymax : 0)};

    if (DrawChannelsFast(g))
        return;
    // Where a drawing made again changes no pixel (an export to an image),
    // each row's drawings are gathered first: of identical ones at one chart
    // x only the last is made, the one that decides their pixels. At actual
    // size many events share a chart x, and a row makes far fewer drawings.
    GlyphOpList row;
    GlyphPaint gathering = g;
    gathering.record = &row;
    const bool gather = m_bFastGlyphs && m_paint.m_pDC->OverwritesPixels();
    m_glyphReport.gatheredRows = gather;
    for (int i = 0; i < n; ++i) {
        const CTaskChannel* channel = m_TaskScreens.GetAt(p, i);
        const char* name = channel->m_name.GetString();
        DrawChannelLabel(name ? name : "", i);
        const int Y = ChannelY(p, i + 1); // the channel's baseline
        const bool rowHidden = g.cutY.Outside(g.RowLow(Y), g.RowHigh(Y));
        ChannelWalk w(m_PlotLeft[p]);
        if (!gather) {
            WalkGlyphs(g, *channel, Y, rowHidden, 0, w, -kNoLimit, kNoLimit, true);
            continue;
        }
        row.Clear();
        WalkGlyphs(gathering, *channel, Y, rowHidden, 0, w, -kNoLimit, kNoLimit, true);
        for (const GlyphOp& op : row.Ops())
            DrawGlyphOp(g, op, Y);
        m_glyphReport.opsGathered += static_cast<long>(row.Size());
    }
}

int CScheduleChart::WalkGlyphs(const GlyphPaint& g, const CTaskChannel& channel, int Y, bool rowHidden, int first,
                               ChannelWalk& w, int64_t xFirst, int64_t xLast, bool every)
{
    const int L = g.L;
    const int D = g.D;
    const int64_t reach = g.reach;
    const int count = channel.GetEventCount();
    const TaskEvent* events = count > 0 ? channel.GetEvents() : nullptr;
    int e = first;
    for (; e < count; ++e) {
        const TaskEvent& event = events[e];
        if (event.time > g.xmax)
            break; // the list is in time order
        const int X = static_cast<int>(g.time.ToX(event.time));
        if (event.kind < 1 || event.kind >= EVENT_STYLE_COUNT) {
            AfxMessageBox("Something Wrong", AppTitle());
            continue;
        }
        // What this event draws spans from the leftmost to the rightmost
        // of X and the walk's open positions.
        const int64_t lo = static_cast<int64_t>(std::min(X, std::min(w.lastX, w.preemptX))) - reach;
        const int64_t hi = static_cast<int64_t>(std::max(X, std::max(w.lastX, w.preemptX))) + reach;
        if (lo > xLast)
            break; // the positions only grow: nothing later reaches the range
        const bool inRange = hi >= xFirst;
        const bool shown = !rowHidden && inRange && !g.cutX.Outside(lo, hi);
        // With boxes, each drawing is tested by its own extent: a bar, a
        // marker at the baseline or at the bar's top, a deadline.
        const GlyphBoxes* boxes = g.boxes;
        const int64_t barY0 = Y, barY1 = static_cast<int64_t>(Y) + L;
        auto needBar = [&](int from) {
            return boxes ? inRange && boxes->Needed(std::min(from, X), std::max(from, X), barY0, barY1) : shown;
        };
        auto needMarker = [&](int64_t y0, int64_t y1) {
            return boxes ? inRange && boxes->Needed(X - reach, X + reach, y0, y1) : shown;
        };
        const uint8_t kind = static_cast<uint8_t>(event.kind);
        const int low = std::min(X, std::min(w.lastX, w.preemptX));
        auto put = [&](int from, uint8_t part) {
            const GlyphOp op{X, from, low, kind, part};
            if (g.record)
                g.record->Add(op);
            else
                DrawGlyphOp(g, op, Y);
        };
        switch (event.kind) {
        case RELEASE:
            if (needMarker(barY0 - 2 * reach, barY0 + reach))
                put(X, GlyphOp::MARKER_BASE);
            // The previous job still ran when this one was released.
            if (!w.completed && w.preemptDepth < 1 && event.time > 0 && needBar(w.lastX))
                put(w.lastX, GlyphOp::BAR);
            break;
        case START:
            if (needBar(w.lastX))
                put(w.lastX, GlyphOp::WAIT); // the wait since the release
            break;
        case COMPLETE:
            if (needBar(w.lastX))
                put(w.lastX, GlyphOp::BAR);
            if (needMarker(barY1 - reach, barY1 + 2 * reach))
                put(X, GlyphOp::MARKER_TOP);
            break;
        case PREEMPTED:
            if (w.started && !w.completed && needBar(w.lastX))
                put(w.lastX, GlyphOp::BAR);
            break;
        case RESUME:
            // From the outermost open preemption: nested ones share one bar.
            if (needBar(w.preemptX))
                put(w.preemptX, GlyphOp::BAR);
            break;
        case DEADLINE: {
            const int64_t top = static_cast<int64_t>(Y) + D;
            if (!every
                && !(inRange && (!boxes || needMarker(std::min(barY0, top - reach), std::max(barY0, top + reach)))))
                break; // out of sight, or given by the layer, on a device that keeps only pixels
            // The rule is shared with the schedule report's count of misses.
            const DeadlineMark mark = JudgeDeadline(channel, event.time, w.completed);
            if (mark == DeadlineMark::Met) {
                if (shown)
                    put(X, GlyphOp::DEADLINE_MET);
            } else if (mark == DeadlineMark::Missed) {
                // Drawn even out of sight: the marker's polygon is not clipped.
                put(X, GlyphOp::DEADLINE_MISSED);
            }
            break;
        }
        default: // BLOCK, 7 and 8 draw nothing
            break;
        }
        w.Advance(event.kind, X);
    }
    m_glyphReport.eventsWalked += e - first;
    return e;
}

void CScheduleChart::WalkGlyphsFrom(const GlyphPaint& g, int i, int Y, int64_t xFirst, int64_t xLast, int& at,
                                    ChannelWalk& w)
{
    const int walked = m_glyphIndex.WalkedCount(i);
    if (at >= walked)
        return;
    // Events before the first one at xFirst - reach only move the walk on,
    // unless the walk's starting position itself lies in reach.
    if (xFirst - g.reach > g.time.left) {
        const int first = m_glyphIndex.FirstEventFrom(i, xFirst - g.reach);
        if (first >= walked)
            return; // every event lies before the range
        const int k = first / CGlyphIndex::kStride;
        if (k * CGlyphIndex::kStride > at) {
            at = k * CGlyphIndex::kStride;
            w = m_glyphIndex.StateAt(i, k);
        }
    }
    at = WalkGlyphs(g, *m_TaskScreens.GetAt(g.p, i), Y, false, at, w, xFirst, xLast, false);
}

void CScheduleChart::DrawGlyphOp(const GlyphPaint& g, const GlyphOp& op, int Y)
{
    const EventStyle& st = s_EventStyle[op.kind];
    const int X = op.x;
    switch (op.part) {
    case GlyphOp::BAR:
        // A release that finds the previous job running draws its bar in
        // the execution colour; every other bar in its event's colour.
        FillArea(op.from, Y, X, Y + g.L, op.kind == RELEASE ? kExecutionBlue : st.colour);
        break;
    case GlyphOp::WAIT: DrawRect(CRect(op.from, Y, X, Y + g.L), st.colour); break;
    case GlyphOp::MARKER_BASE: DrawMarker(X, Y, st.shape, g.S, st.colour); break;
    case GlyphOp::MARKER_TOP: DrawMarker(X, Y + g.L, st.shape, g.S, st.colour); break;
    case GlyphOp::DEADLINE_MET: DrawLine(X, Y, X, Y + g.D, kDeadlineMet); break;
    case GlyphOp::DEADLINE_MISSED:
        DrawLine(X, Y, X, Y + g.D, kDeadlineMissed);
        DrawLine(X + 1, Y, X + 1, Y + g.D, kDeadlineMissed);
        DrawMarker(X, Y + g.D, FILLED_DIAMOND, g.S, kDeadlineMissed);
        break;
    default: break;
    }
}

size_t CScheduleChart::ReplayGlyphOps(const GlyphPaint& g, int i, int Y, size_t first, int64_t xLast)
{
    // Each drawing is tested by the extent the walk gives it.
    const GlyphBoxes& boxes = *g.boxes;
    const int64_t reach = g.reach;
    const int64_t barY0 = Y, barY1 = static_cast<int64_t>(Y) + g.L, top = static_cast<int64_t>(Y) + g.D;
    const GlyphOpList& list = m_glyphOps[i];
    const std::vector<GlyphOp>& ops = list.Ops();
    // Each kind's markers by the corners DrawMarker gives them on this row,
    // rather than by the reach that holds every shape: the rows along a
    // window edge draw fewer of them.
    ChartRangeY base[EVENT_STYLE_COUNT], onTop[EVENT_STYLE_COUNT];
    for (int kind = 0; kind < EVENT_STYLE_COUNT; ++kind) {
        base[kind] = MarkerRangeY(s_EventStyle[kind].shape, Y, g.S);
        onTop[kind] = MarkerRangeY(s_EventStyle[kind].shape, Y + g.L, g.S);
    }
    const ChartRangeY diamond = MarkerRangeY(FILLED_DIAMOND, Y + g.D, g.S);
    const int64_t half = static_cast<int64_t>(std::abs(g.S)) + 1; // x - a to x + a rounded, and x + 1
    size_t k = first;
    for (; k < ops.size() && !list.AllBeyond(k, xLast, reach); ++k) {
        const GlyphOp& op = ops[k];
        const int64_t X = op.x;
        bool needed;
        switch (op.part) {
        case GlyphOp::BAR:
        case GlyphOp::WAIT:
            needed = boxes.Needed(std::min(op.from, op.x), std::max(op.from, op.x), barY0, barY1);
            break;
        case GlyphOp::MARKER_BASE:
            needed = boxes.Needed(X - half, X + half, base[op.kind].lo, base[op.kind].hi);
            break;
        case GlyphOp::MARKER_TOP:
            needed = boxes.Needed(X - half, X + half, onTop[op.kind].lo, onTop[op.kind].hi);
            break;
        case GlyphOp::DEADLINE_MET: needed = boxes.Needed(X, X, std::min(barY0, top), std::max(barY0, top)); break;
        default: // the missed deadline's two lines and diamond
            needed = boxes.Needed(X - half, X + half, std::min<int64_t>(std::min(barY0, top), diamond.lo),
                                  std::max<int64_t>(std::max(barY0, top), diamond.hi));
            break;
        }
        if (needed)
            DrawGlyphOp(g, op, Y);
    }
    m_glyphReport.opsReplayed += static_cast<long>(k - first);
    return k;
}

bool CScheduleChart::PrepareGlyphIndex(const GlyphPaint& g)
{
    if (!m_bListsFromSchedule || !(g.time.xunit > 0))
        return false;
    CGlyphIndex::Source source;
    source.generation = m_nScheduleGeneration;
    source.pindex = g.p;
    source.time = g.time;
    source.xmax = g.xmax;
    std::vector<const CTaskChannel*> channels(g.n);
    for (int i = 0; i < g.n; ++i) {
        const CTaskChannel* c = m_TaskScreens.GetAt(g.p, i);
        channels[i] = c;
        source.channels.push_back(c);
        source.lists.push_back(c->GetEventCount() > 0 ? c->GetEvents() : nullptr);
        source.counts.push_back(c->GetEventCount());
    }
    if (!(m_glyphIndex.GetSource() == source)) {
        m_glyphIndex.Build(source, channels.data());
        ++m_nIndexBuilds;
    }
    return m_glyphIndex.IsUsable();
}

bool CScheduleChart::GlyphLayerKey::SameDrawing(const GlyphLayerKey& o) const
{
    if (!valid || !o.valid || indexBuild != o.indexBuild || zoom != o.zoom || shift != o.shift
        || mapMode != o.mapMode || dpiX != o.dpiX || dpiY != o.dpiY || plotBottom != o.plotBottom
        || plotHeight != o.plotHeight || rows != o.rows || L != o.L || S != o.S || D != o.D)
        return false;
    for (int k = 0; k < EVENT_STYLE_COUNT; ++k)
        if (styles[k].shape != o.styles[k].shape || styles[k].colour != o.styles[k].colour)
            return false;
    const int upi = LogicalUnitsPerInch(mapMode);
    return SameShift(logicalAnchor.x, o.logicalAnchor.x, RoundingPeriod(upi, dpiX))
        && SameShift(logicalAnchor.y, o.logicalAnchor.y, RoundingPeriod(upi, dpiY));
}

CScheduleChart::GlyphLayerKey CScheduleChart::CurrentLayerKey(const GlyphPaint& g) const
{
    const CDC& dc = *m_paint.m_pDC;
    GlyphLayerKey key;
    key.valid = true;
    key.indexBuild = m_nIndexBuilds;
    key.zoom = m_paint.m_nDrawZoom;
    key.shift = m_paint.m_ptDrawShift;
    key.mapMode = dc.GetMapMode();
    key.dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    key.dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    key.plotBottom = m_PlotBottom[g.p];
    key.plotHeight = m_PlotHeight[g.p];
    key.rows = g.n;
    key.L = g.L;
    key.S = g.S;
    key.D = g.D;
    for (int k = 0; k < EVENT_STYLE_COUNT; ++k)
        key.styles[k] = s_EventStyle[k];
    const CPoint logical(ToDeviceX(0), ToDeviceY(0));
    key.logicalAnchor = CPoint(logical.x - dc.GetWindowOrg().x, logical.y - dc.GetWindowOrg().y);
    key.deviceAnchor = logical;
    dc.LPtoDP(&key.deviceAnchor);
    return key;
}

bool CScheduleChart::BuildGlyphLayer(const GlyphPaint& g, const GlyphLayerKey& key)
{
    m_glyphLayer.Clear();
    m_glyphOps.clear();
    m_glyphRowMisses.clear();
    m_glyphLayerKey = GlyphLayerKey();
    CDC& dc = *m_paint.m_pDC;
    // Every glyph lies within the events' x and the rows' y, marker reach
    // included; the layer covers that with a margin.
    const AxisMap mapX = m_paint.MapX();
    const AxisMap mapY = m_paint.MapY();
    const ChartSpan spanX = mapX.ExactSpan();
    const ChartSpan spanY = mapY.ExactSpan();
    const int64_t xlo = std::min(m_glyphIndex.MinX(), g.time.left) - 2 * g.reach;
    const int64_t xhi = std::max(m_glyphIndex.MaxX(), g.time.left) + 2 * g.reach;
    const int64_t ylo = std::min(g.RowLow(ChannelY(g.p, g.n)), g.RowLow(ChannelY(g.p, 1)));
    const int64_t yhi = std::max(g.RowHigh(ChannelY(g.p, g.n)), g.RowHigh(ChannelY(g.p, 1)));
    if (xlo < spanX.first || xhi > spanX.last || ylo < spanY.first || yhi > spanY.last)
        return false;
    // Logical coordinates within 16 bits, so that no fill is left out by its
    // left edge, in the layer as in a paint.
    constexpr int64_t kLogicalLimit = 30000;
    const int64_t lx0 = mapX.ToDeviceWide(xlo), lx1 = mapX.ToDeviceWide(xhi);
    const int64_t ly0 = mapY.ToDeviceWide(ylo), ly1 = mapY.ToDeviceWide(yhi);
    if (std::max({std::abs(lx0), std::abs(lx1), std::abs(ly0), std::abs(ly1)}) > kLogicalLimit)
        return false;
    CRect area(static_cast<int>(lx0), static_cast<int>(ly1), static_cast<int>(lx1), static_cast<int>(ly0));
    dc.LPtoDP(&area);
    area = CRect(std::min(area.left, area.right) - 4, std::min(area.top, area.bottom) - 4,
                 std::max(area.left, area.right) + 5, std::max(area.top, area.bottom) + 5);
    if (static_cast<double>(area.Width()) * area.Height() > static_cast<double>(m_nGlyphLayerBudget))
        return false;

    // A background no glyph is drawn in.
    COLORREF blank = RGB(1, 2, 3);
    for (COLORREF candidate = RGB(1, 2, 3);; candidate += RGB(2, 1, 1)) {
        bool used = candidate == kExecutionBlue || candidate == kDeadlineMet || candidate == kDeadlineMissed;
        for (int k = 0; k < EVENT_STYLE_COUNT; ++k)
            used = used || s_EventStyle[k].colour == candidate;
        if (!used) {
            blank = candidate;
            break;
        }
    }

    CDC* const device = m_paint.m_pDC;
    const CClipRegion clip = m_paint.m_ClipRegion;
    const GlyphPaintReport report = m_glyphReport;
    const bool captured = dc.CapturePixels(
        area, blank,
        [&](CDC& layerDC) {
            // Nothing of a glyph is cut: the region holds the whole layer.
            m_paint.m_pDC = &layerDC;
            m_paint.m_ClipRegion = CClipRegion(CRect(-32000, 32000, 32000, -32000));
            // Each row's walk keeps its drawings, which then make the row's
            // pixels; they are kept for the rows a window edge cuts later.
            GlyphOpList row;
            GlyphPaint whole{
                g.p, g.n, g.pitch, g.L, g.S, g.D, g.xmax, g.time, g.reach, AxisCut(mapX, 0, 0), AxisCut(mapY, 0, 0)};
            whole.record = &row;
            std::vector<GlyphOpList> kept(g.n);
            std::vector<bool> misses(g.n);
            long keptOps = 0;
            bool keep = true;
            for (int i = 0; i < g.n; ++i) {
                const int Y = ChannelY(g.p, i + 1);
                ChannelWalk w(g.time.left);
                row.Clear();
                WalkGlyphs(whole, *m_TaskScreens.GetAt(g.p, i), Y, false, 0, w, -kNoLimit, kNoLimit, false);
                for (const GlyphOp& op : row.Ops()) {
                    DrawGlyphOp(whole, op, Y);
                    misses[i] = misses[i] || op.part == GlyphOp::DEADLINE_MISSED;
                }
                keptOps += static_cast<long>(row.Size());
                keep = keep && keptOps <= m_nGlyphOpBudget;
                if (keep) {
                    kept[i] = row;
                    kept[i].ShrinkToFit();
                }
            }
            if (keep)
                m_glyphOps = std::move(kept);
            m_glyphRowMisses = std::move(misses);
        },
        m_glyphLayer);
    m_paint.m_pDC = device;
    m_paint.m_ClipRegion = clip;
    m_glyphReport = report;
    // Kept also when the device could not make the layer, so that repaints
    // at this zoom do not walk every event again to try once more.
    m_glyphLayerKey = key;
    if (!captured) {
        m_glyphLayer.Clear();
        m_glyphOps.clear();
        m_glyphRowMisses.clear();
        return false;
    }
    m_glyphReport.builtLayer = true;
    for (const GlyphOpList& row : m_glyphOps)
        m_glyphReport.opsKept += static_cast<long>(row.Size());
    return true;
}

CScheduleChart::CutMarkerRows CScheduleChart::RowsOfCutMarkers(const GlyphPaint& g) const
{
    // A marker line drawn otherwise than in the layer is one the clip region
    // cuts (an end on or beyond its edge, in logical units) or one the
    // painter draws itself (an end less than a pixel inside the image); its
    // pixels lie between its ends. A row's markers all lie at the same y:
    // the release's on the baseline, the completion's on the bar's top and
    // a missed deadline's diamond at the deadline line's end.
    const CDC& dc = *m_paint.m_pDC;
    const CClipRegion& clip = m_paint.m_ClipRegion;
    const int height = dc.GetDeviceCaps(VERTRES);
    // The logical y of the clip's top and bottom edges, by where they fall on
    // the device.
    CPoint edges[2] = {CPoint(0, clip.ymax), CPoint(0, clip.ymin)};
    dc.LPtoDP(edges, 2);
    const bool upward = edges[0].y < edges[1].y; // logical y grows up the device
    const int topEdge = upward ? clip.ymax : clip.ymin;
    const int bottomEdge = upward ? clip.ymin : clip.ymax;
    CutMarkerRows rows{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const struct {
        int shape;
        int offset;
        bool missed;
    } markers[] = {{s_EventStyle[RELEASE].shape, 0, false},
                   {s_EventStyle[COMPLETE].shape, g.L, false},
                   {FILLED_DIAMOND, g.D, true}};
    for (int i = 0; i < g.n; ++i) {
        const int Y = ChannelY(g.p, i + 1);
        const bool misses = m_glyphRowMisses.size() != static_cast<size_t>(g.n) || m_glyphRowMisses[i];
        for (const auto& marker : markers) {
            if (marker.missed && !misses)
                continue; // the row misses no deadline
            const ChartRangeY range = MarkerRangeY(marker.shape, Y + marker.offset, g.S);
            const int a = ToDeviceY(range.lo), b = ToDeviceY(range.hi);
            const int logicalLow = std::min(a, b), logicalHigh = std::max(a, b);
            CPoint ends[2] = {CPoint(0, a), CPoint(0, b)};
            dc.LPtoDP(ends, 2);
            const int deviceTop = std::min(ends[0].y, ends[1].y), deviceBottom = std::max(ends[0].y, ends[1].y);
            const bool cutAtTop = upward ? logicalHigh >= topEdge : logicalLow <= topEdge;
            const bool cutAtBottom = upward ? logicalLow <= bottomEdge : logicalHigh >= bottomEdge;
            if (cutAtTop || deviceTop < 1)
                rows.top = std::max(rows.top, deviceBottom + 1);
            if (cutAtBottom || deviceBottom > height - 2)
                rows.bottom = std::min(rows.bottom, deviceTop);
        }
    }
    return rows;
}

int CScheduleChart::LabelsRight()
{
    // As DrawChannelLabel and DrawString place the characters.
    if (!m_paint.m_TextFont.GetSafeHandle())
        return std::numeric_limits<int>::min() / 2;
    CDC& dc = *m_paint.m_pDC;
    ScopedDrawingState state(dc);
    state.Select(m_paint.m_TextFont.GetSafeHandle());
    const int p = m_nCurPlot;
    const int g = (m_PlotLeft[p] - m_ChartRect.left) / 10;
    const int xlimit = m_PlotArea.left - g;
    const int limit = xlimit > 1 ? ToDeviceX(xlimit) : 0;
    int right = std::numeric_limits<int>::min() / 2;
    for (int i = 0; i < GetTaskCount(p); ++i) {
        const char* text = m_TaskScreens.GetAt(p, i)->m_name.GetString();
        if (!text)
            continue;
        int left = ToDeviceX(m_ChartRect.left + g);
        const size_t len = std::strlen(text);
        const bool utf8 = IsValidUtf8(text, len);
        for (size_t k = 0, count = 0; k < len; k += count) {
            count = CharLengthAt(text + k, len - k, utf8);
            const int next = left + dc.GetTextExtent(text + k, static_cast<int>(count)).cx;
            if (!(xlimit > 1 && left >= limit))
                right = std::max(right, next);
            left = next;
            if (left > 32767)
                break;
        }
    }
    // A character's ink may pass its advance by a little.
    CSize overhang(4, 0);
    dc.DPtoLP(&overhang);
    return right + overhang.cx;
}

bool CScheduleChart::DrawChannelsFast(const GlyphPaint& g)
{
    CDC& dc = *m_paint.m_pDC;
    if (!m_bFastGlyphs || !m_bSkipHiddenGlyphs || m_bPrinting || dc.IsPrinting() || !dc.CanCapturePixels())
        return false;
    if (!PrepareGlyphIndex(g))
        return false;
    const AxisMap mapX = m_paint.MapX();
    const AxisMap mapY = m_paint.MapY();
    const ChartSpan spanX = mapX.ExactSpan();
    const ChartSpan spanY = mapY.ExactSpan();
    if (spanX.first > spanX.last || spanY.first > spanY.last)
        return false;
    const CRect V = dc.DeviceClipBox(); // the pixels this paint may set
    if (V.IsRectEmpty())
        return false;
    m_glyphReport.usedIndex = true;

    // Logical units of a pixel and one more: device rectangles become
    // logical ones that hold (or, shrunk, lie within) them.
    CSize pixel(1, 1);
    dc.DPtoLP(&pixel);
    const int slack = std::max(pixel.cx, pixel.cy) + 1;

    // The layer, and the part of V it gives: away from the labels, and by
    // the reach of a slanted marker line from every edge where clipping may
    // cut a line or the painter draws it otherwise.
    CRect interior;
    CPoint offset;
    if (m_bGlyphLayer) {
        const GlyphLayerKey key = CurrentLayerKey(g);
        if (!key.SameDrawing(m_glyphLayerKey))
            BuildGlyphLayer(g, key);
        if (key.SameDrawing(m_glyphLayerKey) && !m_glyphLayer.IsEmpty()) {
            offset = CPoint(key.deviceAnchor.x - m_glyphLayerKey.deviceAnchor.x,
                            key.deviceAnchor.y - m_glyphLayerKey.deviceAnchor.y);
            // Clipping cuts a slanted line or a polygon otherwise than the
            // layer drew it; a fill or a level or upright line only loses
            // what lies beyond the edge, as the layer's pixels do. Only
            // markers are slanted, and each of their lines and polygons lies
            // within 2s+1 chart units along either axis, so the pixels a cut
            // one sets otherwise lie between the edge and that far inside;
            // a unit and two pixels more cover the rounding. Along the top
            // and bottom, the markers the edges cut are known exactly.
            const int span = static_cast<int>(std::min<int64_t>(
                ScalePerMille(static_cast<int>(MarkerLineSpan(g.S)), m_paint.m_nDrawZoom), 1 << 20));
            CSize reach(span, span);
            dc.LPtoDP(&reach);
            const int band = std::max(std::abs(reach.cx), std::abs(reach.cy)) + 2;
            const CClipRegion& clip = m_paint.m_ClipRegion;
            CRect cut(clip.xmin, clip.ymax, clip.xmax, clip.ymin);
            dc.LPtoDP(&cut);
            cut = CRect(std::min(cut.left, cut.right), std::min(cut.top, cut.bottom), std::max(cut.left, cut.right),
                        std::max(cut.top, cut.bottom));
            interior = Intersect(V, cut);
            const CutMarkerRows rows = RowsOfCutMarkers(g);
            interior = CRect(interior.left + band, std::max(interior.top, rows.top), interior.right - band,
                             std::min(interior.bottom, rows.bottom));
            CRect layerArea = m_glyphLayer.area;
            layerArea.OffsetRect(offset.x, offset.y);
            // No glyph sets a pixel outside the layer: its edges need no band.
            interior = Intersect(interior, layerArea);
            // Left of the labels' last pixel, names and glyphs interleave.
            CPoint labels(LabelsRight(), 0);
            dc.LPtoDP(&labels);
            interior.left = std::max(interior.left, labels.x + 3);
        }
    }
    const bool layered = !interior.IsRectEmpty();
    const Box shown = LogicalBox(dc, V, slack);
    const Box inner = layered ? LogicalBox(dc, interior, -slack) : Box{1, 0, 1, 0};
    const bool useInner = !inner.IsEmpty();
    auto chartX = [&](int64_t logicalLo, int64_t logicalHi, int64_t& first, int64_t& last) {
        first = mapX.LastAtMost(logicalLo);
        last = mapX.FirstAtLeast(logicalHi);
    };
    int64_t allFirst, allLast, leftFirst, leftLast, rightFirst, rightLast;
    chartX(shown.xlo, shown.xhi, allFirst, allLast);
    chartX(shown.xlo, inner.xlo, leftFirst, leftLast);
    chartX(inner.xhi, shown.xhi, rightFirst, rightLast);
    // Two bands, when the walk can leap over the events between them.
    const bool twoBands = useInner && leftLast + 2 * g.reach < rightFirst;
    GlyphBoxes boxes;
    boxes.seen = {allFirst, allLast, mapY.LastAtMost(shown.ylo), mapY.FirstAtLeast(shown.yhi)};
    boxes.given = useInner ? Box{mapX.FirstAtLeast(inner.xlo), mapX.LastAtMost(inner.xhi),
                                 mapY.FirstAtLeast(inner.ylo), mapY.LastAtMost(inner.yhi)}
                           : Box{1, 0, 1, 0};
    GlyphPaint fast = g;
    fast.boxes = &boxes;
    // The layer's kept drawings, where there are, stand in for the rows'
    // events: far fewer at low zoom, and never more than the walk draws.
    const bool replay = layered && m_glyphOps.size() == static_cast<size_t>(g.n);

    for (int i = 0; i < g.n; ++i) {
        const CTaskChannel* channel = m_TaskScreens.GetAt(g.p, i);
        const char* name = channel->m_name.GetString();
        DrawChannelLabel(name ? name : "", i);
        const int Y = ChannelY(g.p, i + 1);
        const int64_t rowLo = g.RowLow(Y), rowHi = g.RowHigh(Y);
        int at = 0;
        ChannelWalk w(g.time.left);
        if (rowLo < spanY.first || rowHi > spanY.last) {
            WalkGlyphsFrom(fast, i, Y, allFirst, allLast, at, w);
            continue;
        }
        const int64_t logicalLo = mapY.ToDeviceWide(rowLo), logicalHi = mapY.ToDeviceWide(rowHi);
        if (logicalHi < shown.ylo || logicalLo > shown.yhi)
            continue; // nothing of the row can show
        const bool inside = logicalLo >= inner.ylo && logicalHi <= inner.yhi;
        if (replay && twoBands && inside) {
            // As the two walks below: the left pass draws every op before
            // its stop that reaches either band; the ops between its stop
            // and the first that may reach the right band lie wholly
            // inside what the layer gives.
            const GlyphOpList& list = m_glyphOps[i];
            const size_t stop = ReplayGlyphOps(fast, i, Y, list.FirstReaching(leftFirst, g.reach), leftLast);
            ReplayGlyphOps(fast, i, Y, std::max(stop, list.FirstReaching(rightFirst, g.reach)), rightLast);
        } else if (replay) {
            ReplayGlyphOps(fast, i, Y, m_glyphOps[i].FirstReaching(allFirst, g.reach), allLast);
        } else if (twoBands && inside) {
            // The left walk stops at the first event that lies wholly right
            // of its band: every event before it that reaches the right band
            // reaches the left one too and is drawn, in list order; the right
            // walk goes on from there, or from a later saved state.
            WalkGlyphsFrom(fast, i, Y, leftFirst, leftLast, at, w);
            WalkGlyphsFrom(fast, i, Y, rightFirst, rightLast, at, w);
        } else {
            WalkGlyphsFrom(fast, i, Y, allFirst, allLast, at, w);
        }
    }
    if (layered) {
        dc.PutPixels(m_glyphLayer, offset, interior);
        m_glyphReport.usedLayer = true;
    }
    return true;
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
