// CRealTimePlot, the abstract chart base with its plots and data scales, and
// CScheduleChart, the chart that shows the schedule of each processor.
#pragma once

#include "model/TaskChannel.h"
#include "platform/GdiTypes.h"
#include "view/ClipRegion.h"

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

class CRealTimePlot {
public:
    CRealTimePlot();
    // Not virtual: the chart lives by value in its window and is never
    // destroyed through a base pointer.
    ~CRealTimePlot();
    CRealTimePlot(const CRealTimePlot&) = delete;
    CRealTimePlot& operator=(const CRealTimePlot&) = delete;

    // Slots 0 to 8. Positions are chart units; colour -1 uses what is selected.
    virtual void DrawLine(int x1, int y1, int x2, int y2, COLORREF color) = 0;                 // 0
    virtual void DrawRect(const CRect& r, COLORREF color) = 0;                                 // 1
    virtual void DrawString(int x, int y, const char* text, int xlimit) = 0;                   // 2
    virtual void FillArea(int x1, int y1, int x2, int y2, COLORREF color) = 0;                 // 3
    virtual bool SetScale(int pindex, double xmin, double ymin, double xmax, double ymax) = 0; // 4
    virtual void DrawXLabels(int pindex);                                                      // 5
    virtual void DrawYLabels(int pindex);                                                      // 6
    virtual void DrawGrid(int pindex);                                                         // 7
    virtual void DrawLegendEntry(COLORREF color, int row, const char* text);                   // 8

    // Layout.
    void LayoutPlot(int pindex, const CRect& area);
    void SetChartRect(CRect area);
    void SetPosition(double left, double top, double right, double bottom);
    CRect GetChartRect() const { return m_ChartRect; }
    void EnterPrintMode(CDC* printer, const CRect& page);
    void EndDraw(CDC* dc);
    void DrawBackground(const CRect* rect);
    void SetYGrid(int n) { m_nYGrid = n; }
    void ShowLegend(bool on) { m_bLegend = on; }

    // Axes.
    void DrawAxes();
    void DrawAxisLabels();
    void DrawAxisTitle(int pindex, const char* text, int where);
    void DrawRightAxis(int pindex);
    // Compact number text in a buffer shared by every call.
    static const char* FormatValue(double v);
    static const char* FormatNumber(double v);

    // Text and drawing toolkit.
    void SetTextAlignment(int h, int v);
    void TextOutAligned(int x, int y, const char* text, COLORREF color);
    void DrawBox(int x1, int y1, int x2, int y2, COLORREF color);
    void FillBox(int x1, int y1, int x2, int y2, COLORREF color);
    void DrawTickLine(int x1, int y1, int x2, int y2, COLORREF color);
    void DrawCircle(int x, int y, int radius, COLORREF color);
    void DrawDisc(int x, int y, int radius, COLORREF color);
    void DrawBorder();
    void DrawTitle(const char* text);
    void DrawVerticalTitle(const char* text);

    CDC* m_pDC = nullptr;
    bool m_bPrinting = false;
    int m_nPrintScale = 8;
    CFont m_TextFont;
    int m_nFontHeight = 0;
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
};

// Scheduling policies of CTaskScreenArray::Sort.
enum SchedulingPolicy {
    SCHEDULE_BY_PRIORITY = 0,
    SCHEDULE_BY_PERIOD = 1,
    SCHEDULE_BY_DEADLINE = 2,
};

class CScheduleChart : public CRealTimePlot {
public:
    CScheduleChart();
    ~CScheduleChart() = default;

    // Slots 0 to 3: chart units to the device through zoom, origin and clip.
    void DrawLine(int x1, int y1, int x2, int y2, COLORREF color) override;
    void DrawRect(const CRect& r, COLORREF color) override;
    void DrawString(int x, int y, const char* text, int xlimit) override;
    void FillArea(int x1, int y1, int x2, int y2, COLORREF color) override;
    // Slot 4: stores the ranges when ymax > ymin.
    bool SetScale(int pindex, double xmin, double ymin, double xmax, double ymax) override;
    // Slots 5 to 7: time axis, row separators, dotted time grid.
    void DrawXLabels(int pindex) override;
    void DrawYLabels(int pindex) override;
    void DrawGrid(int pindex) override;
    // Slot 9: one event glyph at (x, y); size is its half-width.
    virtual void DrawMarker(int x, int y, int shape, int size, COLORREF color);

    // Tasks and schedule.
    int AddTask(int pindex, const char* name, int priority, double period, double deadline,
                double computation, double start);
    int GetTaskCount(int pindex) const { return m_TaskScreens.GetCount(pindex); }
    bool Schedule(int pindex, double horizonHint);

    // Row geometry and text.
    int ChannelY(int pindex, int k) const;
    double TimeToX(int pindex, double t) const;
    void DrawChannelLabel(const char* name, int i);
    void DrawHeaderText(COLORREF colour, int i, int line, const char* text);
    void DrawChannelHeaders();
    void DrawChannels();

    // Chart-to-device conversions.
    int ToDeviceX(int x) const;
    int ToDeviceY(int y) const;

    CTaskScreenArray m_TaskScreens;
    int m_nEventCapacity = 400;
    CClipRegion m_ClipRegion;
    int m_nDrawZoom = 1000;
    CPoint m_ptDrawOrigin;
    CSize m_sizePage{2960, 2100};
    CPoint m_ptDrawShift{0, 0};
};

// Auxiliary functions of the schedule driver.
double LcmOfPeriods(const int* periods, int n);
double Lcm(double a, double b);
double LcmStep(double a, double b, double c);
