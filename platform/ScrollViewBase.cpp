/*
 * Shows a drawing larger than its window through two scroll bars, and prints the same drawing.
 * SetScrollSizes turns logical sizes into device pixels, and UpdateBars derives from them which
 * bars exist and how far they reach. The bars' values are the only store of the scroll position:
 * user actions pass through OnBarAction, OnScroll and OnScrollBy to setValue, and Qt then calls
 * scrollContentsBy. Painting and printing share OnPrepareDC and OnDraw; only painting shifts the
 * origin by the scroll position.
 */
#include "platform/ScrollViewBase.h"

#include "platform/PlatformUi.h"
#include "platform/QtPainterDC.h"
#include "platform/ScreenBuffer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <memory>

// As a page or line size, zero makes SetScrollSizes derive the step itself.
const CSize sizeDefault(0, 0);

namespace {

COLORREF ToColorRef(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

} // namespace

// The palette is read at each call, so a change of the application's colours shows at the next
// one. An index without a case of its own gives the window background.
COLORREF GetSysColor(int index)
{
    const QPalette palette = QApplication::palette();
    switch (index) {
    case COLOR_WINDOWFRAME: return ToColorRef(palette.color(QPalette::WindowText));
    case COLOR_BTNSHADOW: return ToColorRef(palette.color(QPalette::Dark));
    default: return ToColorRef(palette.color(QPalette::Window));
    }
}

// ---------------------------------------------------------------------------
// Construction

CScrollView::CScrollView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // The window is its client area and its two bars, nothing else.
    setFrameShape(QFrame::NoFrame);
    // UpdateBars switches these policies between off and on. Qt's as-needed mode is not used,
    // because the bars must agree with m_bHasHorzBar and m_bHasVertBar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // OnEraseBkgnd paints every pixel.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);

    // This signal comes from user actions on the bar, not from setValue, so the handlers can set
    // the value without being called again.
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnBarAction(SB_HORZ, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnBarAction(SB_VERT, action); });
    // OnScroll does nothing for SB_ENDSCROLL; the call only tells the handler that the drag is
    // over.
    connect(horizontalScrollBar(), &QAbstractSlider::sliderReleased, this,
            [this] { OnHScroll(SB_ENDSCROLL, GetScrollPos(SB_HORZ)); });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this,
            [this] { OnVScroll(SB_ENDSCROLL, GetScrollPos(SB_VERT)); });
}

CScrollView::~CScrollView() = default;

// Any value other than SB_HORZ means the vertical bar.
QScrollBar* CScrollView::Bar(int nBar) const
{
    return nBar == SB_HORZ ? horizontalScrollBar() : verticalScrollBar();
}

// ---------------------------------------------------------------------------
// Sizes

void CScrollView::SetScrollSizes(int nMapMode, const CSize& sizeTotal, const CSize& sizePage, const CSize& sizeLine)
{
    CHR_ASSERT(sizeTotal.cx >= 0 && sizeTotal.cy >= 0);
    // OnPrepareDC takes a mode of 0 or less to mean that no sizes have been set.
    CHR_ASSERT(nMapMode > 0);
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;

    // Device sizes are magnitudes.
    m_totalDev = LPtoDP(m_nMapMode, sizeTotal);
    m_pageDev = LPtoDP(m_nMapMode, sizePage);
    m_lineDev = LPtoDP(m_nMapMode, sizeLine);
    // A zero page becomes a tenth of the total and a zero line a tenth of the page, so the page
    // must be settled first: a total of 2000 gives a page of 200 and a line of 20.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;

    UpdateBars();
}

// Gives the size as if no bar were shown, and the room each bar would take. The size hints serve
// for hidden bars too. False when the window is not larger than the bars in both directions.
bool CScrollView::GetTrueClientSize(CSize& size, CSize& sizeSb) const
{
    const QRect contents = contentsRect();
    size = CSize(contents.width(), contents.height());
    // The same extents QAbstractScrollArea lays its bars out with.
    sizeSb = CSize(verticalScrollBar()->sizeHint().width(), horizontalScrollBar()->sizeHint().height());
    return size.cx > sizeSb.cx && size.cy > sizeSb.cy;
}

CSize CScrollView::GetTrueClientSize() const
{
    CSize size;
    CSize sizeSb;
    GetTrueClientSize(size, sizeSb);
    return size;
}

// Works from the two bar flags and not from the viewport, whose layout may lag behind while
// UpdateBars runs. The flags must therefore be current before this is called.
CRect CScrollView::GetClientRect() const
{
    CSize size;
    CSize sizeSb;
    GetTrueClientSize(size, sizeSb);
    if (m_bHasVertBar)
        size.cx -= sizeSb.cx;
    if (m_bHasHorzBar)
        size.cy -= sizeSb.cy;
    return CRect(0, 0, std::max(0, size.cx), std::max(0, size.cy));
}

void CScrollView::UpdateBars()
{
    // Setting a bar's range can resize the viewport, which calls us again.
    if (m_bInsideUpdate)
        return;
    // Both ways out below must clear the flag, or later calls would do nothing.
    m_bInsideUpdate = true;

    CSize sizeClient;
    CSize sizeSb;
    if (!GetTrueClientSize(sizeClient, sizeSb)) {
        // No room for bars (a window of almost no size): hide them and keep the position.
        m_bHasHorzBar = m_bHasVertBar = false;
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_bInsideUpdate = false;
        return;
    }

    // How far the drawing exceeds the window in each direction; zero or less means that it fits.
    CSize sizeRange(m_totalDev.cx - sizeClient.cx, m_totalDev.cy - sizeClient.cy);
    // Taken from the bars and not from GetDeviceScrollPosition, which turns negative for a centred
    // drawing.
    CPoint ptMove(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));

    bool bNeedH = sizeRange.cx > 0;
    if (!bNeedH)
        ptMove.x = 0;
    else
        sizeRange.cy += sizeSb.cy; // the horizontal bar takes room from the height

    bool bNeedV = sizeRange.cy > 0;
    if (!bNeedV)
        ptMove.y = 0;
    else
        sizeRange.cx += sizeSb.cx;

    // A drawing of 290 by 250 in a window of 300 by 200 with bars of 16 starts with ranges of -10
    // and 50. The vertical bar raises the first to 6, so a horizontal bar is needed too, and that
    // raises the second to 66.
    if (bNeedV && !bNeedH && sizeRange.cx > 0) {
        // The vertical bar made the width too small after all.
        bNeedH = true;
        sizeRange.cy += sizeSb.cy;
    }

    if (sizeRange.cx > 0 && ptMove.x >= sizeRange.cx)
        ptMove.x = sizeRange.cx;
    if (sizeRange.cy > 0 && ptMove.y >= sizeRange.cy)
        ptMove.y = sizeRange.cy;

    // The flags come first because GetClientRect below reads them. Changing the policies can lay
    // out the window again, and m_bInsideUpdate stops the nested call.
    m_bHasHorzBar = bNeedH;
    m_bHasVertBar = bNeedV;
    setHorizontalScrollBarPolicy(bNeedH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(bNeedV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);

    const CRect client = GetClientRect();
    QScrollBar* hbar = horizontalScrollBar();
    hbar->setRange(0, bNeedH ? std::max(0, sizeRange.cx) : 0);
    // Qt's page step only sets the length of the slider here. The distance of a page scroll comes
    // from m_pageDev, in OnScroll.
    hbar->setPageStep(std::max(1, client.Width()));
    hbar->setSingleStep(std::max(1, m_lineDev.cx));
    QScrollBar* vbar = verticalScrollBar();
    vbar->setRange(0, bNeedV ? std::max(0, sizeRange.cy) : 0);
    vbar->setPageStep(std::max(1, client.Height()));
    vbar->setSingleStep(std::max(1, m_lineDev.cy));

    // This has to follow the new ranges, because setValue clamps to the range in force.
    ScrollToDevicePosition(ptMove);
    m_bInsideUpdate = false;
}

// ---------------------------------------------------------------------------
// Positions

int CScrollView::GetScrollPos(int nBar) const
{
    return Bar(nBar)->value();
}

int CScrollView::GetScrollLimit(int nBar) const
{
    return Bar(nBar)->maximum();
}

// In a centred view, an axis on which the drawing is smaller than the client area gets a negative
// position: a width of 200 in 300 gives -50, which OnPrepareDC turns into an origin of 50.
CPoint CScrollView::GetDeviceScrollPosition() const
{
    CPoint pt(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
    if (m_bCenter) {
        const CRect rc = GetClientRect();
        if (m_totalDev.cx < rc.Width())
            pt.x = -((rc.Width() - m_totalDev.cx) / 2);
        if (m_totalDev.cy < rc.Height())
            pt.y = -((rc.Height() - m_totalDev.cy) / 2);
    }
    return pt;
}

// Converts the plain bar values, so the centring shift is not part of the result.
CPoint CScrollView::GetScrollPosition() const
{
    const CPoint pt(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
    return m_nMapMode == MM_TEXT ? pt : DPtoLP(m_nMapMode, pt);
}

// Positions outside the range go to its nearest end. An axis without a bar has a limit of 0 once
// UpdateBars has set its range, and so stays at 0.
void CScrollView::ScrollToPosition(const CPoint& ptLogical)
{
    CPoint pt = m_nMapMode == MM_TEXT ? ptLogical : LPtoDP(m_nMapMode, ptLogical);
    pt.x = std::clamp(pt.x, 0, std::max(0, GetScrollLimit(SB_HORZ)));
    pt.y = std::clamp(pt.y, 0, std::max(0, GetScrollLimit(SB_VERT)));
    ScrollToDevicePosition(pt);
}

void CScrollView::ScrollToDevicePosition(const CPoint& ptDev)
{
    // Changing a bar's value scrolls the window contents (scrollContentsBy).
    horizontalScrollBar()->setValue(ptDev.x);
    verticalScrollBar()->setValue(ptDev.y);
}

// ---------------------------------------------------------------------------
// Scrolling

void CScrollView::OnBarAction(int nBar, int action)
{
    // Qt has moved the slider's position already and applies it after this
    // returns. Undo that and let the handlers decide where the bar goes: they
    // set the bar's value at once, so that what they do after scrolling sees
    // the new position.
    QScrollBar* bar = Bar(nBar);
    // The slider's new position must be read before the next line puts it back; for a drag it is
    // the only record of where the user moved it.
    const int thumb = bar->sliderPosition();
    bar->setSliderPosition(bar->value());

    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    if (nBar == SB_HORZ)
        OnHScroll(code, thumb);
    else
        OnVScroll(code, thumb);
}

void CScrollView::OnHScroll(int nSBCode, int nPos)
{
    OnScroll(SB_HORZ, nSBCode, nPos);
}

void CScrollView::OnVScroll(int nSBCode, int nPos)
{
    OnScroll(SB_VERT, nSBCode, nPos);
}

// Turns a scroll code into a distance and leaves the limits to OnScrollBy. True only if the
// position changed. SB_ENDSCROLL and codes not listed return false.
bool CScrollView::OnScroll(int nBar, int nSBCode, int nPos)
{
    const long long orig = GetScrollPos(nBar);
    const long long line = nBar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy;
    const long long page = nBar == SB_HORZ ? m_pageDev.cx : m_pageDev.cy;
    long long pos = orig;
    switch (nSBCode) {
    case SB_TOP: pos = 0; break;
    // Deliberately beyond any limit; OnScrollBy cuts it back to the end of the range.
    case SB_BOTTOM: pos = INT_MAX; break;
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = nPos; break;
    default: return false;
    }
    // The sums are made in long long and cut to half the int range, so the narrowing cast cannot
    // overflow.
    const int delta = static_cast<int>(
        std::clamp(pos - orig, static_cast<long long>(INT_MIN) / 2, static_cast<long long>(INT_MAX) / 2));
    return OnScrollBy(nBar == SB_HORZ ? CSize(delta, 0) : CSize(0, delta));
}

// Moves each axis that has a bar and ignores a distance for one that has none.
bool CScrollView::OnScrollBy(const CSize& sizeScroll)
{
    bool moved = false;
    for (int nBar : {SB_HORZ, SB_VERT}) {
        const int delta = nBar == SB_HORZ ? sizeScroll.cx : sizeScroll.cy;
        const bool hasBar = nBar == SB_HORZ ? m_bHasHorzBar : m_bHasVertBar;
        if (delta == 0 || !hasBar)
            continue;
        const int orig = GetScrollPos(nBar);
        // With a limit of 100, a step of 20 from 95 ends at 100. Another step from there changes
        // nothing and does not count as a move.
        const int pos = static_cast<int>(
            std::clamp(static_cast<long long>(orig) + delta, 0LL, static_cast<long long>(GetScrollLimit(nBar))));
        if (pos == orig)
            continue;
        moved = true;
        Bar(nBar)->setValue(pos); // scrolls the contents (scrollContentsBy)
    }
    return moved;
}

// Qt passes the movement of the contents, not of the bar: raising the value by 20 gives -20.
void CScrollView::scrollContentsBy(int dx, int dy)
{
    ScrollWindow(dx, dy);
}

void CScrollView::ScrollWindow(int dx, int dy)
{
    // Moves the pixels already on screen, so that only the strip uncovered needs painting.
    if (dx != 0 || dy != 0)
        viewport()->scroll(dx, dy);
}

// ---------------------------------------------------------------------------
// Window services

void CScrollView::Invalidate(bool)
{
    // Every paint erases first (OnEraseBkgnd), so there is nothing to choose.
    viewport()->update();
}

// Calls nest: updates resume when each suspension has been matched by a call with true. A surplus
// call with true is ignored, so the count cannot go below zero.
void CScrollView::SetRedraw(bool bRedraw)
{
    if (bRedraw) {
        if (m_nRedrawSuspended > 0 && --m_nRedrawSuspended == 0)
            viewport()->setUpdatesEnabled(true);
    } else if (m_nRedrawSuspended++ == 0) {
        viewport()->setUpdatesEnabled(false);
    }
}

void CScrollView::OnSize(int, int, int)
{
    UpdateBars();
}

// The base class handles the event first, so its layout is done before OnSize runs UpdateBars.
bool CScrollView::event(QEvent* event)
{
    const bool handled = QAbstractScrollArea::event(event);
    if (event->type() == QEvent::Resize) {
        // The window itself changed size (QAbstractScrollArea lays out its
        // children here and calls resizeEvent only for the viewport).
        const Qt::WindowStates state = window()->windowState();
        // A window can be minimised and maximised at once, so minimised is tested first.
        const int nType = (state & Qt::WindowMinimized) ? SIZE_MINIMIZED
            : (state & Qt::WindowMaximized)             ? SIZE_MAXIMIZED
                                                        : SIZE_RESTORED;
        OnSize(nType, width(), height());
    }
    return handled;
}

// ---------------------------------------------------------------------------
// Painting

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo*)
{
    if (m_nMapMode <= 0)
        return; // no sizes yet: the context keeps its default mapping
    pDC->SetMapMode(m_nMapMode);
    CPoint ptVpOrg(0, 0); // no shift for printing
    if (!pDC->IsPrinting()) {
        // Includes the centring shift. The sign is turned because scrolling 30 pixels down must
        // move the drawing 30 pixels up.
        const CPoint pos = GetDeviceScrollPosition();
        ptVpOrg = CPoint(-pos.x, -pos.y);
    }
    pDC->SetViewportOrg(ptVpOrg);
}

// GetClientRect is in pixels, so this needs a context that OnPrepareDC has not yet mapped or
// shifted.
bool CScrollView::OnEraseBkgnd(CDC* pDC)
{
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    pDC->FillRect(GetClientRect(), brush);
    DeleteObject(brush);
    return true;
}

void CScrollView::PaintArea(QPainter& painter, const QRect& area)
{
    // As on a classic paint, the clip box is the part to repaint.
    painter.setClipRect(area);
    {
        // Erasing has a context of its own, closed before the drawing starts, so OnPrepareDC and
        // OnDraw begin on a fresh one.
        CQtPainterDC eraseDC(&painter);
        OnEraseBkgnd(&eraseDC);
    }
    CQtPainterDC dc(&painter);
    OnPrepareDC(&dc, nullptr);
    OnDraw(&dc);
}

// Paints the whole visible part on the painter given, without the image that paintEvent uses.
void CScrollView::RenderViewport(QPainter& painter)
{
    PaintArea(painter, viewport()->rect());
}

// m_paintBuffer is kept between paints and only the area asked for is redrawn. When no matching
// image can be made, the same PaintArea draws directly on the viewport.
void CScrollView::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    QPainter screen(viewport());
    // The picture is painted on an image and copied to the screen.
    if (!PrepareScreenBuffer(m_paintBuffer, *viewport(), QImage::Format_RGB32)) {
        PaintArea(screen, area);
        return;
    }
    {
        // The inner scope ends this painter before the image is read below.
        QPainter painter(&m_paintBuffer);
        PaintArea(painter, area);
    }
    // Source and target are the same area, as the image matches the viewport pixel for pixel.
    screen.drawImage(area.topLeft(), m_paintBuffer, area);
}

// ---------------------------------------------------------------------------
// Printing

bool CScrollView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void CScrollView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CScrollView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CScrollView::SetDefaultPage(QPrinter& printer)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    // Clamped by Qt to what the printer can print.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// A missing printer gives false, which also stops RunPrintJob before DrawPrintPages uses the
// pointer. A direct job skips the dialog; otherwise the dialog stores the user's choices in the
// printer, and anything but acceptance gives false.
bool CScrollView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo || !pInfo->m_pPrinter)
        return false;
    if (pInfo->m_bDirect)
        return true;
    QPrintDialog dialog(pInfo->m_pPrinter, this);
    dialog.setWindowTitle(QStringLiteral("Print"));
    return dialog.exec() == QDialog::Accepted;
}

bool CScrollView::RunPrintJob(CPrintInfo* pInfo)
{
    return OnPreparePrinting(pInfo) && DrawPrintPages(pInfo);
}

// Runs OnBeginPrinting, then one OnPrepareDC and OnDraw for each page from 1 to m_nNumPages, then
// OnEndPrinting. If the painter cannot begin, no handler is called. With no pages, the first and
// last handlers still run.
bool CScrollView::DrawPrintPages(CPrintInfo* pInfo)
{
    QPainter painter;
    if (!painter.begin(pInfo->m_pPrinter))
        return false;
    {
        // The context lives in its own block so that it is gone before painter.end().
        CQtPainterDC dc(&painter, true);
        OnBeginPrinting(&dc, pInfo);
        for (pInfo->m_nCurPage = 1; pInfo->m_nCurPage <= pInfo->m_nNumPages; ++pInfo->m_nCurPage) {
            // The printer starts on its first page, so three pages need two calls.
            if (pInfo->m_nCurPage > 1)
                pInfo->m_pPrinter->newPage();
            // Saving and restoring around each page gives every page the state that
            // OnBeginPrinting left, whatever the page before it changed.
            const int saved = dc.SaveDC();
            OnPrepareDC(&dc, pInfo);
            OnDraw(&dc);
            dc.RestoreDC(saved);
        }
        OnEndPrinting(&dc, pInfo);
    }
    return painter.end();
}

void CScrollView::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    SetDefaultPage(printer);
    CPrintInfo info;
    info.m_pPrinter = &printer;
    RunPrintJob(&info);
}

void CScrollView::OnFilePrintDirect()
{
    // Differs from OnFilePrint only in m_bDirect, which makes DoPreparePrinting skip the dialog.
    QPrinter printer(QPrinter::HighResolution);
    SetDefaultPage(printer);
    CPrintInfo info;
    info.m_pPrinter = &printer;
    info.m_bDirect = true;
    RunPrintJob(&info);
}

// The caller owns the dialog and must keep the printer alive as long as it. Null when
// OnPreparePrinting refuses.
QPrintPreviewDialog* CScrollView::CreatePrintPreview(QPrinter& printer)
{
    SetDefaultPage(printer);
    CPrintInfo info;
    info.m_pPrinter = &printer;
    info.m_bDirect = true; // the preview is the question: no print dialog first
    info.m_bPreview = true;
    if (!OnPreparePrinting(&info))
        return nullptr;
    auto* dialog = new QPrintPreviewDialog(&printer, this);
    dialog->setWindowTitle(QStringLiteral("Print preview"));
    // The signal comes after this function has returned, and can come repeatedly, so info is
    // captured by value. Each run works on its own copy, as DrawPrintPages changes the current
    // page; the preparation is not repeated.
    connect(dialog, &QPrintPreviewDialog::paintRequested, this, [this, info](QPrinter* target) {
        CPrintInfo pages = info;
        pages.m_pPrinter = target;
        DrawPrintPages(&pages);
    });
    // At actual size: a page of the preview is as large as the paper.
    if (auto* preview = dialog->findChild<QPrintPreviewWidget*>()) {
        preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview->setZoomFactor(1.0);
    }
    return dialog;
}

void CScrollView::OnFilePrintPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    // Declared after the printer, so the dialog is destroyed before the printer it refers to.
    std::unique_ptr<QPrintPreviewDialog> dialog(CreatePrintPreview(printer));
    if (dialog)
        dialog->exec();
}

// SetDefaultPage is not called here: the printer keeps the page size, orientation and margins the
// caller gave it.
bool CScrollView::PrintTo(QPrinter& printer)
{
    CPrintInfo info;
    info.m_pPrinter = &printer;
    info.m_bDirect = true;
    return RunPrintJob(&info);
}

// ---------------------------------------------------------------------------
// Unit conversion at screen resolution

int CScrollView::ScreenDpiX()
{
    // The conversions below use the primary screen's resolution, or 96 dpi when there is no
    // screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchX()) : 96;
}

int CScrollView::ScreenDpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

CPoint CScrollView::DPtoLP(int nMapMode, const CPoint& pt)
{
    return DevicePointToLogical(nMapMode, pt, ScreenDpiX(), ScreenDpiY());
}

CPoint CScrollView::LPtoDP(int nMapMode, const CPoint& pt)
{
    return LogicalPointToDevice(nMapMode, pt, ScreenDpiX(), ScreenDpiY());
}

// Points, sizes and rectangles have separate conversions; SetScrollSizes relies on the size form
// giving magnitudes, without a direction.
CSize CScrollView::DPtoLP(int nMapMode, const CSize& size)
{
    return DeviceSizeToLogical(nMapMode, size, ScreenDpiX(), ScreenDpiY());
}

CSize CScrollView::LPtoDP(int nMapMode, const CSize& size)
{
    return LogicalSizeToDevice(nMapMode, size, ScreenDpiX(), ScreenDpiY());
}

CRect CScrollView::DPtoLP(int nMapMode, const CRect& rc)
{
    return DeviceRectToLogical(nMapMode, rc, ScreenDpiX(), ScreenDpiY());
}

CRect CScrollView::LPtoDP(int nMapMode, const CRect& rc)
{
    return LogicalRectToDevice(nMapMode, rc, ScreenDpiX(), ScreenDpiY());
}
