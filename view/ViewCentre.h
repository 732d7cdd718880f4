// Centring the plot window on a moment of the schedule and on a task's row,
// as a snapshot or a search for a job needs it.
#pragma once

#include <QPoint>

class ChronalisWnd;

// Scrolls the window, at its present zoom, so that the centre of its client
// area shows time (or the page's horizontal centre when hasTime is false)
// and the middle of the bars of channel row (or the page's vertical centre
// when row is negative) of the processor shown. False when that processor
// is not scheduled or row is past its channels.
bool CentreViewOn(ChronalisWnd& wnd, bool hasTime, double time, int row);

// The viewport pixel where the window now shows time on the middle of the
// bars of channel row; false as for CentreViewOn.
bool ViewPixelOf(ChronalisWnd& wnd, double time, int row, QPoint& pixel);
