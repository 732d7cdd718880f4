// Where the plot window shows the chart's times: the correspondence of its
// viewport pixels, at its present zoom and scroll position, with the time
// axis and the plot area of the processor shown. What is drawn over the
// chart on screen (the time cursor, the measuring markers) and what moves
// the view to a time use it.
#pragma once

#include <QRectF>

class ChronalisWnd;

struct ChartPixels {
    // The window's full logical space at viewport pixel (0, 0), and the
    // logical units per pixel on each axis (negative downwards).
    double originX = 0, originY = 0;
    double unitsPerPixelX = 1, unitsPerPixelY = -1;
    double zoom = 1;       // the window's zoom as a factor
    double pageHeight = 0; // the page's height in logical units at that zoom
    int plotLeft = 0, plotRight = 0;
    int plotLower = 0, plotUpper = 0; // chart y (up) of the time axis and of the plot's top edge
    double timeMin = 0, timeMax = 0, timePerUnit = 1;

    // The time at viewport column x, and the column of a time.
    double TimeAt(double x) const;
    double PixelXOf(double time) const;
    // The viewport row of a chart y.
    double PixelYOf(double chartY) const;
    // The plot area in viewport pixels.
    QRectF PlotRect() const;
    // The viewport row of the time axis.
    double AxisY() const { return PixelYOf(plotLower); }
    // How much time one pixel column spans.
    double TimePerPixel() const;
    // The time at column x in as few digits as the pixel allows.
    double ReadTimeAt(double x) const;
    // The window's full logical x of a time.
    double LogicalXOf(double time) const;

    bool operator==(const ChartPixels& o) const;
    bool operator!=(const ChartPixels& o) const { return !(*this == o); }
};

// The correspondence for the window as it is now; false when the processor
// shown is not scheduled or has no tasks.
bool ChartPixelsOf(ChronalisWnd& wnd, ChartPixels& pixels);
