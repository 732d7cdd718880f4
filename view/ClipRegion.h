// CClipRegion: the rectangle visible in the current paint, in the device
// context's logical coordinates (y up), with line and rectangle clipping.
#pragma once

#include "platform/GdiTypes.h"

class CClipRegion {
public:
    CClipRegion() = default;
    // Takes xmax = right, xmin = left, ymax = top, ymin = bottom, unreordered.
    explicit CClipRegion(const CRect& r) : xmax(r.right), xmin(r.left), ymax(r.top), ymin(r.bottom) {}

    int xmax = 0;
    int xmin = 0;
    int ymax = 0;
    int ymin = 0;
};
