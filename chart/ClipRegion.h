// CClipRegion: the rectangle visible in the current paint, in the device
// context's logical coordinates (y up), with line and rectangle clipping.
// The chart cuts everything to it before handing coordinates to the device,
// because the coordinates of a strongly zoomed chart are large.
#pragma once

#include "platform/GdiTypes.h"

class CClipRegion {
public:
    // Region code bits of a point. A point exactly on an edge is outside it.
    enum : int {
        CODE_LEFT = 1,
        CODE_RIGHT = 2,
        CODE_ABOVE = 4,
        CODE_BELOW = 8,
    };
    // Edge indices of ClipToEdge.
    enum : int {
        EDGE_RIGHT = 0,
        EDGE_LEFT = 1,
        EDGE_ABOVE = 2,
        EDGE_BELOW = 3,
    };

    CClipRegion() = default;
    // Takes xmax = right, xmin = left, ymax = top, ymin = bottom, unreordered:
    // the window passes a rectangle whose top is the larger y.
    explicit CClipRegion(const CRect& r) : xmax(r.right), xmin(r.left), ymax(r.top), ymin(r.bottom) {}

    // Region code of a point: at most one of LEFT/RIGHT and one of ABOVE/BELOW.
    int OutCode(const CPoint& p) const;
    // Moves the segment start -> end onto the given edge; result may be start or end.
    void ClipToEdge(CPoint& result, const CPoint& start, const CPoint& end, int edge) const;
    // Cuts the segment to the area in one pass over the edges (below, above,
    // left, right); true when some part of it is visible.
    bool ClipLine(CPoint& p1, CPoint& p2) const;
    // True when r (top the larger y) overlaps the area; all tests strict.
    bool Overlaps(const CRect& r) const;
    // True when some part of r is visible; a rectangle that does not overlap
    // in the y-up sense is replaced by its intersection with the area.
    bool ClipRect(CRect& r) const;

    int xmax = 0;
    int xmin = 0;
    int ymax = 0;
    int ymin = 0;
};
