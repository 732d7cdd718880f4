// CScrollView: our scroll view on QAbstractScrollArea. It keeps a logical
// total size in a mapping mode, drives the two scroll bars in device pixels,
// centres a drawing that is smaller than the window, prepares device contexts
// for painting, and hands every scroll-bar action to overridable handlers as
// a scroll code (line, page, thumb, either end), so that a subclass can act
// before the bar moves.
//
// Unit conversions use the screen's resolution with both origins at zero.
#pragma once

#include "platform/DeviceContext.h"

#include <QAbstractScrollArea>
#include <QImage>

class QPainter;
class QPrinter;
class QPrintPreviewDialog;

// Scroll codes of OnHScroll and OnVScroll.
constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

// The two bars.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

// Size kinds of OnSize.
constexpr int SIZE_RESTORED = 0;
constexpr int SIZE_MINIMIZED = 1;
constexpr int SIZE_MAXIMIZED = 2;

// System colours used by the page look.
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_BTNSHADOW = 16;
COLORREF GetSysColor(int index);

// Page and line steps given as this value take the defaults: a page is one
// tenth of the total, a line one tenth of a page.
extern const CSize sizeDefault;

// What a print job carries from its set-up to its pages.
struct CPrintInfo {
    QPrinter* m_pPrinter = nullptr;
    bool m_bDirect = false;  // print without asking the user
    bool m_bPreview = false; // the pages go to the print preview
    int m_nCurPage = 1;
    int m_nNumPages = 1;
};

class CScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CScrollView(QWidget* parent = nullptr);
    ~CScrollView() override;

    // Stores the mapping mode, the logical total and the steps, converts
    // them to device pixels and updates the scroll bars.
    void SetScrollSizes(int nMapMode, const CSize& sizeTotal, const CSize& sizePage = sizeDefault,
                        const CSize& sizeLine = sizeDefault);
    int GetMapMode() const { return m_nMapMode; }
    // The logical total as given to SetScrollSizes.
    CSize GetTotalSize() const { return m_totalLog; }
    CSize GetTotalDeviceSize() const { return m_totalDev; }
    CSize GetPageDeviceSize() const { return m_pageDev; }
    CSize GetLineDeviceSize() const { return m_lineDev; }

    // Whether a drawing smaller than the client area is centred in it.
    void SetCenter(bool bCenter) { m_bCenter = bCenter; }
    bool IsCentered() const { return m_bCenter; }

    // The scroll bars' position in logical units (point conversion: y is
    // negative in the y-up modes).
    CPoint GetScrollPosition() const;
    // The scroll bars' position in pixels; on an axis where the client area
    // is larger than the drawing and centring is on, minus half the surplus.
    CPoint GetDeviceScrollPosition() const;
    // Scrolls so that the logical point is the top-left corner, clamped to the range.
    void ScrollToPosition(const CPoint& pt);
    // Scrolls to a device position without clamping.
    void ScrollToDevicePosition(const CPoint& ptDev);
    // Largest position of a bar in pixels (0 without a bar).
    int GetScrollLimit(int nBar) const;
    int GetScrollPos(int nBar) const;

    // The client area as it would be without scroll bars, and the extents of
    // the bars; false when there is no room for the bars.
    bool GetTrueClientSize(CSize& size, CSize& sizeSb) const;
    CSize GetTrueClientSize() const;
    // The client rectangle in pixels: the true client area less the bars shown.
    CRect GetClientRect() const;

    // Prepares a device context: mapping mode and a viewport origin of minus
    // the device scroll position (no shift when printing).
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnDraw(CDC* pDC) = 0;

    // Handlers. OnHScroll/OnVScroll receive every scroll-bar action; nPos is
    // the thumb position for the thumb codes.
    virtual void OnSize(int nType, int cx, int cy);
    virtual void OnHScroll(int nSBCode, int nPos);
    virtual void OnVScroll(int nSBCode, int nPos);
    // Paints the background in pixels; the default fills the client area white.
    virtual bool OnEraseBkgnd(CDC* pDC);

    // Printing. The print commands run the set-up, then one page: each page
    // is prepared by OnPrepareDC and drawn by OnDraw on a printer context.
    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Asks the user with the print dialog unless pInfo->m_bDirect; false when cancelled.
    bool DoPreparePrinting(CPrintInfo* pInfo);
    // The print command (asks first) and the direct-print command.
    void OnFilePrint();
    void OnFilePrintDirect();
    // Prints on printer as set up, without asking; false when it cannot start.
    bool PrintTo(QPrinter& printer);
    // The print preview (Ctrl+Shift+P): exactly the pages the print command
    // prints, drawn by the same DrawPrintPages, shown at actual size.
    void OnFilePrintPreview();
    // The preview dialog on printer (set up as a new print job is), not yet
    // shown; a child of the view.
    QPrintPreviewDialog* CreatePrintPreview(QPrinter& printer);
    // Draws every page of a job set up in pInfo on its printer: each page
    // prepared by OnPrepareDC and drawn by OnDraw. False when painting on
    // the printer cannot start.
    bool DrawPrintPages(CPrintInfo* pInfo);
    // The page a new print job starts with: A4 landscape, no margins beyond
    // what the printer needs.
    static void SetDefaultPage(QPrinter& printer);

    // Paints what the viewport shows now (erase, prepare, draw) on painter,
    // whose device's top-left corner stands for the viewport's.
    void RenderViewport(QPainter& painter);

    // Window services.
    void Invalidate(bool bErase = true);
    void SetRedraw(bool bRedraw);
    // Moves what is shown by (dx, dy) pixels; uncovered parts are repainted.
    void ScrollWindow(int dx, int dy);

    // Pixels <-> logical units at screen resolution, zero origins.
    static int ScreenDpiX();
    static int ScreenDpiY();
    static CPoint DPtoLP(int nMapMode, const CPoint& pt);
    static CPoint LPtoDP(int nMapMode, const CPoint& pt);
    static CSize DPtoLP(int nMapMode, const CSize& size);
    static CSize LPtoDP(int nMapMode, const CSize& size);
    static CRect DPtoLP(int nMapMode, const CRect& rc);
    static CRect LPtoDP(int nMapMode, const CRect& rc);

protected:
    // Scrolls by the code on one axis; returns true when the position moved.
    bool OnScroll(int nBar, int nSBCode, int nPos);
    // Scrolls by a pixel amount, clamped to the range.
    bool OnScrollBy(const CSize& sizeScroll);
    // Recomputes which bars are needed, their ranges and the position.
    void UpdateBars();

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

    int m_nMapMode = 0;
    CSize m_totalLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;
    bool m_bCenter = false;

private:
    bool RunPrintJob(CPrintInfo* pInfo);
    void OnBarAction(int nBar, int action);
    QScrollBar* Bar(int nBar) const;
    // Erases and draws the area to repaint (device pixels) on a painter.
    void PaintArea(QPainter& painter, const QRect& area);

    // The viewport's picture, painted here and then copied to the screen.
    QImage m_paintBuffer;

    bool m_bInsideUpdate = false;
    bool m_bHasHorzBar = false;
    bool m_bHasVertBar = false;
    int m_nRedrawSuspended = 0;
};
