// Keeps labels of one kind (time-axis numbers, row names, row headers) from
// being drawn over each other: a label whose box would overlap the box of
// the last one drawn is left out. Qt-free.
#pragma once

#include "platform/GdiTypes.h"

class CLabelSpacing {
public:
    // Forgets the last label: called when a new run of labels begins.
    void Reset() { m_hasLast = false; }
    // True, and box is remembered, when box does not come within gap of the
    // last box admitted (gap.cx across, gap.cy up and down). Boxes may be
    // given either way round.
    bool Admit(const CRect& box, CSize gap);

private:
    bool m_hasLast = false;
    CRect m_last;
};
