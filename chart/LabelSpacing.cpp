#include "chart/LabelSpacing.h"

#include <algorithm>

namespace {

// Open intervals [a0, a1) and [b0, b1), each given either way round, grown by gap.
bool SpansMeet(int a0, int a1, int b0, int b1, int gap)
{
    const long long aLow = std::min(a0, a1), aHigh = std::max(a0, a1);
    const long long bLow = std::min(b0, b1), bHigh = std::max(b0, b1);
    return aLow < bHigh + gap && bLow < aHigh + gap;
}

} // namespace

bool CLabelSpacing::Admit(const CRect& box, CSize gap)
{
    if (m_hasLast && SpansMeet(box.left, box.right, m_last.left, m_last.right, gap.cx)
        && SpansMeet(box.top, box.bottom, m_last.top, m_last.bottom, gap.cy))
        return false;
    m_last = box;
    m_hasLast = true;
    return true;
}
