// Placeholder bodies of the chart's drawing operations; replaced by the
// rendering code.
#include "chart/RealTimePlot.h"

void CRealTimePlot::DrawXLabels(int) {}
void CRealTimePlot::DrawYLabels(int) {}
void CRealTimePlot::DrawGrid(int) {}
void CRealTimePlot::DrawLegendEntry(COLORREF, int, const char*) {}
void CScheduleChart::DrawLine(int, int, int, int, COLORREF) {}
void CScheduleChart::DrawRect(const CRect&, COLORREF) {}
void CScheduleChart::DrawString(int, int, const char*, int) {}
void CScheduleChart::FillArea(int, int, int, int, COLORREF) {}
void CScheduleChart::DrawXLabels(int) {}
void CScheduleChart::DrawYLabels(int) {}
void CScheduleChart::DrawGrid(int) {}
void CScheduleChart::DrawMarker(int, int, int, int, COLORREF) {}
