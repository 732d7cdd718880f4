// Device pixels drawn once and laid again on later paints: for each pixel of
// a rectangle either nothing (index 0) or one colour of a small palette.
#pragma once

#include "platform/GdiTypes.h"

#include <cstdint>
#include <vector>

struct CPixelLayer {
    // The device pixels the layer covers, in the device's coordinates of the
    // paint that drew it (right and bottom excluded).
    CRect area;
    // One index per pixel, row by row, area.Width() per row; 0: not drawn.
    std::vector<uint8_t> indices;
    // Colour of each index (0x00RRGGBB); entry 0 is unused.
    std::vector<uint32_t> palette;

    bool IsEmpty() const { return indices.empty(); }
    void Clear()
    {
        area = CRect();
        indices.clear();
        indices.shrink_to_fit();
        palette.clear();
    }
};
