// CRealTimePlot, the abstract chart base with its plots and data scales.
// CScheduleChart, the chart of a schedule, is chart/ScheduleChart.h.
#pragma once

#include "chart/ChartMap.h"
#include "chart/ClipRegion.h"
#include "platform/GdiTypes.h"

class CDC;

// One plot's data ranges and the size of one chart unit in data units.
struct DataScale {
    double xunit;
    double yunit;
    double xmin;
    double ymin;
    double xmax;
    double ymax;
};

// Four fractions that place the chart rectangle inside the laid-out area.
struct PlotPosition {
    double left;
    double top;
    double right;
    double bottom;
};

constexpr int MAX_PLOTS = 10;

// What a paint draws with. PrepareChartDC sets the mapping, the visible area
// and the text font, the paint sets the device context, and EndDraw lets go
// of the context, which does not outlive the paint. The font stays for the
// next paint, which makes it again only when its height changes; the mapping
// and the visible area stay as the last paint left them.
struct ChartPaint {
    // Device context of the paint in progress; null between paints.
    CDC* m_pDC = nullptr;
    // Zoom factor in per mille (1000 = 100 %).
    int m_nDrawZoom = 1000;
    // Device-context point subtracted after scaling.
    CPoint m_ptDrawOrigin;
    // Chart-unit shift added before scaling; the window keeps it at (0, 0).
    CPoint m_ptDrawShift{0, 0};
    // The visible area in device-context units, grown by a pixel.
    CClipRegion m_ClipRegion;
    // The chart's text font and the height it was made with.
    CFont m_TextFont;
    int m_nFontHeight = 0;
    // Higher-priority work is drawn on a row only while one of the row's
    // jobs is pending (the window's jobs-only view); otherwise every
    // stretch of it. PrepareChartDC sets it for every paint, so a page
    // printed or exported between two paints of the window never takes it.
    bool m_bJobsOnly = false;
    // Half-width in device pixels of the release, completion and missed-
    // deadline markers, whatever the zoom; 0: they grow with the zoom (a
    // tenth of the bar height). Set by PrepareChartDC like m_bJobsOnly, and
    // never taken by printing.
    int m_nMarkerPixels = 0;
    // Whether the rows follow the chart's row map (SetRowMap). PrepareChartDC
    // sets it for every paint from the viewport: the window's paints take the
    // map, printing and the whole page never do. Between paints it stays as
    // the last one left it.
    bool m_bRowMap = true;

    // Chart units to device-context units, one axis each.
    AxisMap MapX() const { return AxisMap(m_ptDrawShift.x, m_nDrawZoom, m_ptDrawOrigin.x); }
    AxisMap MapY() const { return AxisMap(m_ptDrawShift.y, m_nDrawZoom, m_ptDrawOrigin.y); }
};

// The abstract chart: the chart rectangle, the margins and plot area of up to
// ten plots (one per processor, pindex 0 to 9), their data ranges, colours,
// the text font and the drawing state. Positions are integer chart units; the
// base treats a rectangle's top as its smaller y. Everything drawn in chart
// units goes through DrawLine, DrawRect, DrawString and FillArea, which a
// derived chart maps to the device; the toolkit functions marked "device"
// draw in the device context's own coordinates.
class CRealTimePlot {
public:
    CRealTimePlot();
    // Not virtual: the chart lives by value in its window and is never
    // destroyed through a base pointer.
    ~CRealTimePlot();
    CRealTimePlot(const CRealTimePlot&) = delete;
    CRealTimePlot& operator=(const CRealTimePlot&) = delete;

    // Slots 0 to 8. Positions are chart units; colour -1 (CLR_CURRENT) uses
    // the pen or brush already selected.
    virtual void DrawLine(int x1, int y1, int x2, int y2, COLORREF color) = 0;
    // Outline (left, top)->(right, top)->(right, bottom)->(left, bottom)->(left, top);
    // nothing when it has no width or no height on the device.
    virtual void DrawRect(const CRect& r, COLORREF color) = 0;
    // Text from (x, y); when xlimit > 1 no character starting at or beyond x xlimit.
    virtual void DrawString(int x, int y, const char* text, int xlimit) = 0;
    virtual void FillArea(int x1, int y1, int x2, int y2, COLORREF color) = 0;
    // Stores the ranges of plot pindex when ymax > ymin.
    virtual bool SetScale(int pindex, double xmin, double ymin, double xmax, double ymax) = 0;
    virtual void DrawXLabels(int pindex);
    virtual void DrawYLabels(int pindex);
    virtual void DrawGrid(int pindex);
    // One legend line and its text (in color) at the right of plot m_nCurPlot.
    virtual void DrawLegendEntry(COLORREF color, int row, const char* text);

    // Layout.
    // Lays plot pindex out in area: margins, plot area and data units.
    void LayoutPlot(int pindex, const CRect& area);
    // area placed by m_Position, stored in m_ChartRect.
    void SetChartRect(CRect area);
    // Fractions of the laid-out area that the chart rectangle covers.
    void SetPosition(double left, double top, double right, double bottom);
    CRect GetChartRect() const { return m_ChartRect; }
    // Print scale from the page and the printer resolution, print mode on,
    // m_nCurPlot laid out on page.
    void EnterPrintMode(CDC* printer, const CRect& page);
    // Last step of every paint: print mode off, and the paint's device
    // context let go, since it does not outlive the paint. dc is not used.
    void EndDraw(CDC* dc);
    // Outline of rect (or the chart rectangle) through DrawRect with the
    // background brush selected.
    void DrawBackground(const CRect* rect);
    void SetYGrid(int n) { m_nYGrid = n; }
    void ShowLegend(bool on) { m_bLegend = on; }

    // Axes.
    // Frame of the plot area of m_nCurPlot and, with a text font, its labels.
    void DrawAxes();
    void DrawAxisLabels();
    // Horizontal title centred over plot pindex: where 0 above it, else below.
    void DrawAxisTitle(int pindex, const char* text, int where);
    // Right-hand y axis of m_nCurPlot, linear or logarithmic (m_nRightAxisType).
    void DrawRightAxis();

    // Text and drawing toolkit.
    // Alignment codes for TextOutAligned: h 0 left, 1 centre, 2 right;
    // v 0 top, 1 middle, 2 bottom.
    void SetTextAlignment(int h, int v);
    // Device: text whose aligned reference point, rotated by angle degrees, is (x, y).
    void TextOutAligned(int x, int y, int angle, const char* text);
    // Device: outline (x1, y1)->(x1, y2)->(x2, y2)->(x2, y1)->(x1, y1).
    void DrawBox(int x1, int y1, int x2, int y2, COLORREF color);
    // Device: the rectangle filled with a solid brush of color.
    void FillBox(int x1, int y1, int x2, int y2, COLORREF color);
    // Device: one straight line.
    void DrawTickLine(int x1, int y1, int x2, int y2, COLORREF color);
    // Device: circle outline of radius r in the current pen.
    void DrawCircle(int x, int y, int r);
    // Device: circle in the current pen, filled with the current brush.
    void DrawDisc(int x, int y, int r);
    // Rectangle 4 units (4 print scales in print mode) inside the chart
    // rectangle's sides, in a solid pen of the given width and colour.
    void DrawBorder(COLORREF color, int width);
    // Device: shadowed title of m_nCurPlot, above the plot (where 0) or below it.
    void DrawTitle(const char* text, int where);
    // Title beside plot pindex: left (side 0) or right.
    void DrawVerticalTitle(int pindex, const char* text, int side);

    ChartPaint m_paint;
    bool m_bPrinting = false;
    int m_nPrintScale = 8;
    CRect m_PlotArea;
    int m_PlotLeft[MAX_PLOTS] = {};
    int m_PlotRight[MAX_PLOTS] = {};
    int m_PlotBottom[MAX_PLOTS] = {};
    int m_PlotTop[MAX_PLOTS] = {};
    int m_PlotWidth[MAX_PLOTS] = {};
    int m_PlotHeight[MAX_PLOTS] = {};
    int m_nXTicks = 50;
    int m_nYTicks = 50;
    int m_nXGrid = 10;
    int m_nYGrid = 10;
    int m_nCurPlot = 0;
    DataScale m_DataScale[MAX_PLOTS] = {};
    PlotPosition m_Position = {0.0, 0.0, 1.0, 1.0};
    COLORREF m_BackColor = RGB(192, 192, 192);
    COLORREF m_GridColor = RGB(192, 192, 192);
    COLORREF m_AxisColor = RGB(0, 0, 0);
    COLORREF m_LabelColor = RGB(64, 64, 64);
    COLORREF m_TitleColor = RGB(0, 0, 0);
    int m_nTextHAlign = 0;
    int m_nTextVAlign = 0;
    bool m_bLegend = true;
    int m_nRightAxisType = 0;
    int m_nDecades = 0;
    int m_nLeftMargin = 0;
    int m_nTopMargin = 0;
    int m_nRightMargin = 0;
    int m_nBottomMargin = 0;
    CRect m_ChartRect;

protected:
    // y of tick i of n of a y axis of plot p: ymax at the top edge (the
    // smaller y), ymin at the bottom edge.
    int YTickPosition(int p, int i, int n) const;
};
