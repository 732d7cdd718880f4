// Where the plot window shows the rows of the processor on view: chart
// coordinates to viewport pixels and back, for what is drawn over the chart
// (pinned names and axis, found rows) and for the keys that act on a row.
#pragma once

#include <QPoint>

class ChronalisWnd;

// The viewport pixel of a chart point (chart units, y up from the page's
// bottom edge) at the window's zoom and scroll position, unrounded.
struct ViewPixel {
    double x;
    double y;
};
ViewPixel ChartToViewPixel(const ChronalisWnd& wnd, double chartX, double chartY);

// The row under a viewport pixel, or -1 where there is none (outside the
// plot's rows, or the processor shown is not scheduled). Lays the page out.
int RowAtViewPixel(ChronalisWnd& wnd, const QPoint& pixel);

// Scrolls vertically, keeping the horizontal position, so that the middle
// of row (halfway between its boundaries) is at the centre of the client
// area (as near as the drawing allows). False when there is no such row.
bool CentreOnRow(ChronalisWnd& wnd, int row);
