#include "chart/ClipRegion.h"

#include "platform/MulDiv.h"

#include <algorithm>

namespace {

// The code bit of each edge index.
constexpr int kEdgeBit[4] = {CClipRegion::CODE_RIGHT, CClipRegion::CODE_LEFT, CClipRegion::CODE_ABOVE,
                             CClipRegion::CODE_BELOW};

} // namespace

int CClipRegion::OutCode(const CPoint& p) const
{
    int code = 0;
    if (p.x >= xmax)
        code |= CODE_RIGHT;
    else if (p.x <= xmin)
        code |= CODE_LEFT;
    if (p.y >= ymax)
        code |= CODE_ABOVE;
    else if (p.y <= ymin)
        code |= CODE_BELOW;
    return code;
}

void CClipRegion::ClipToEdge(CPoint& result, const CPoint& start, const CPoint& end, int edge) const
{
    const bool onX = edge == EDGE_RIGHT || edge == EDGE_LEFT;
    int bound = 0;
    switch (edge) {
    case EDGE_RIGHT: bound = xmax; break;
    case EDGE_LEFT: bound = xmin; break;
    case EDGE_ABOVE: bound = ymax; break;
    default: bound = ymin; break;
    }
    const int startC = onX ? start.x : start.y;
    const int startO = onX ? start.y : start.x;
    const int endC = onX ? end.x : end.y;
    const int endO = onX ? end.y : end.x;
    const int d = bound - startC;
    const int span = endC - startC; // never 0: the ends lie on both sides of the edge
    const int c = startC + MulDiv(span, d, span);
    const int o = startO + MulDiv(endO - startO, d, span);
    // result may alias start or end, so it is written only now.
    if (onX)
        result = CPoint(c, o);
    else
        result = CPoint(o, c);
}

bool CClipRegion::ClipLine(CPoint& p1, CPoint& p2) const
{
    int c1 = OutCode(p1);
    int c2 = OutCode(p2);
    if ((c1 | c2) == 0)
        return true;
    if (c1 == c2 && (c1 == CODE_RIGHT || c1 == CODE_LEFT || c1 == CODE_ABOVE || c1 == CODE_BELOW))
        return false;
    // One pass, below, above, left, right: an end moved onto an edge counts as
    // outside it, so edges already handled are not looked at again.
    for (int edge = EDGE_BELOW; edge >= EDGE_RIGHT; --edge) {
        const int bit = kEdgeBit[edge];
        if (c1 & c2 & bit)
            return false;
        if ((c1 | c2) & bit) {
            if (c1 & bit)
                ClipToEdge(p1, p2, p1, edge);
            else
                ClipToEdge(p2, p1, p2, edge);
            c1 = OutCode(p1);
            c2 = OutCode(p2);
        }
    }
    return true;
}

bool CClipRegion::Overlaps(const CRect& r) const
{
    return r.left < xmax && r.right > xmin && r.top > ymin && r.bottom < ymax;
}

bool CClipRegion::ClipRect(CRect& r) const
{
    if (Overlaps(r))
        return true;
    // Intersect as half-open ranges from the smaller to the larger coordinate,
    // whichever way round either rectangle is given.
    const int left = std::max(std::min(r.left, r.right), std::min(xmin, xmax));
    const int right = std::min(std::max(r.left, r.right), std::max(xmin, xmax));
    const int top = std::max(std::min(r.top, r.bottom), std::min(ymin, ymax));
    const int bottom = std::min(std::max(r.top, r.bottom), std::max(ymin, ymax));
    if (left >= right || top >= bottom)
        return false;
    r = CRect(left, top, right, bottom);
    return true;
}
