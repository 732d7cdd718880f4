#include "chart/RealTimePlot.h"

CRealTimePlot::CRealTimePlot() = default;

CRealTimePlot::~CRealTimePlot() = default; // m_TextFont releases its platform font

void CRealTimePlot::DrawAxisTitle(int /*pindex*/, const char* /*text*/, int /*where*/)
{
    // Without a text font the title is not drawn; the schedule driver calls
    // this before the first paint, when the chart has no font yet.
    if (!m_TextFont.GetSafeHandle() || !m_pDC)
        return;
}
