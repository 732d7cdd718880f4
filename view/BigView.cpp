#include "view/BigView.h"

#include "platform/MulDiv.h"
#include "platform/PlatformUi.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr COLORREF PAGE_SURROUND = RGB(192, 192, 192);

CPoint CenterOf(const CRect& rc)
{
    return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// One axis of CenterOnLogicalPoint: v is the wanted centre and half the half
// client extent, both as downward magnitudes; sets the new top-left scroll
// position and range offset of the axis.
void PlaceAxis(int v, int half, int total, bool big, int& pos, int& offset)
{
    if (!big) {
        offset = 0;
    } else if (v < half) {
        pos = 0;
        offset = 0;
    } else if (v < CBigScrollView::RANGE_MIDDLE) {
        pos = v - half;
        offset = 0;
    } else if (v + half > total) {
        pos = CBigScrollView::RANGE_LENGTH - 2 * half;
        offset = total - CBigScrollView::RANGE_LENGTH;
    } else if (v + CBigScrollView::RANGE_MIDDLE > total) {
        pos = CBigScrollView::RANGE_LENGTH - half - total + v;
        offset = total - CBigScrollView::RANGE_LENGTH;
    } else {
        pos = CBigScrollView::RANGE_MIDDLE - half;
        offset = v - CBigScrollView::RANGE_MIDDLE;
    }
}

// Logical to pixels for a size whose components keep their signs.
CSize SignedSizeToDevice(int nMapMode, const CSize& size)
{
    const CSize magnitude = CScrollView::LPtoDP(nMapMode, CSize(std::abs(size.cx), std::abs(size.cy)));
    return CSize(size.cx < 0 ? -magnitude.cx : magnitude.cx, size.cy < 0 ? -magnitude.cy : magnitude.cy);
}

} // namespace

CBigScrollView::CBigScrollView(QWidget* parent) : CScrollView(parent)
{
    SetCenter(true);
}

CBigScrollView::~CBigScrollView() = default;

// ---------------------------------------------------------------------------
// Sizes and the remembered centre

void CBigScrollView::SetScrollSizes(int nMapMode, const CSize& sizeTotal, const CSize& sizePage,
                                    const CSize& sizeLine)
{
    CHR_ASSERT(sizeTotal.cx > 0 && sizeTotal.cy > 0);

    const CSize clamped(std::min(sizeTotal.cx, MAX_RANGE), std::min(sizeTotal.cy, MAX_RANGE));
    m_bBigX = sizeTotal.cx > MAX_RANGE;
    m_bBigY = sizeTotal.cy > MAX_RANGE;

    if (GetMapMode() == 0) {
        // First call: start at the middle of the clamped range.
        CHR_ASSERT(nMapMode > 0);
        m_ptCenter = CPoint(clamped.cx / 2, IsYUpMapMode(nMapMode) ? -(clamped.cy / 2) : clamped.cy / 2);
        m_sizeCenterTotal = sizeTotal;
    } else {
        RememberCenter();
    }

    CHR_ASSERT(nMapMode > 0);
    m_nPixelSize = nMapMode == MM_TEXT ? 0 : DPtoLP(nMapMode, CPoint(1, 1)).x;

    SetRedraw(false);
    CScrollView::SetScrollSizes(nMapMode, clamped, sizePage, sizeLine);
    m_sizeTotal = sizeTotal;
    RestoreCenter();
    SetRedraw(true);
    Invalidate(true);
}

void CBigScrollView::RememberCenter()
{
    m_ptCenter = GetLogicalCenter();
    m_sizeCenterTotal = m_sizeTotal;
}

void CBigScrollView::RestoreCenter()
{
    m_ptCenter.x = MulDiv(m_ptCenter.x, m_sizeTotal.cx, m_sizeCenterTotal.cx);
    m_ptCenter.y = MulDiv(m_ptCenter.y, m_sizeTotal.cy, m_sizeCenterTotal.cy);
    CenterOnLogicalPoint(m_ptCenter);
}

void CBigScrollView::FitToClient(int cx, int cy)
{
    const int nMapMode = GetMapMode();
    CSize client = GetTrueClientSize();
    if (nMapMode != MM_TEXT)
        client = DPtoLP(nMapMode, client);

    CSize total;
    if (client.cy < MulDiv(cy, client.cx, cx))
        total = CSize(client.cx, MulDiv(cy, client.cx, MulDiv(cx, 101, 100))); // one per cent of slack
    else
        total = CSize(client.cx, cy);
    SetScrollSizes(nMapMode, total);
}

// ---------------------------------------------------------------------------
// Scrolling

void CBigScrollView::CenterOnLogicalPoint(int x, int y)
{
    const int nMapMode = GetMapMode();
    const bool yUp = IsYUpMapMode(nMapMode);
    const CPoint oldPos = GetScrollPosition();
    const CPoint oldOffset = m_ptOffset;

    const CRect client = GetClientRect();
    CPoint half(client.Width() / 2, client.Height() / 2);
    if (nMapMode != MM_TEXT)
        half = DPtoLP(nMapMode, half);
    if (yUp) {
        y = -y;
        half.y = -half.y;
    }

    CPoint pos(x - half.x, y - half.y);
    PlaceAxis(x, half.x, m_sizeTotal.cx, m_bBigX, pos.x, m_ptOffset.x);
    PlaceAxis(y, half.y, m_sizeTotal.cy, m_bBigY, pos.y, m_ptOffset.y);
    if (yUp) {
        pos.y = -pos.y;
        m_ptOffset.y = -m_ptOffset.y;
    }

    if (pos != oldPos)
        ScrollToPosition(pos);

    if (m_ptOffset != oldOffset) {
        // The drawing moved under the range: move what is shown with it.
        CSize delta(oldOffset.x - m_ptOffset.x, oldOffset.y - m_ptOffset.y);
        if (nMapMode != MM_TEXT)
            delta = SignedSizeToDevice(nMapMode, delta);
        ScrollWindow(delta.cx, yUp ? -delta.cy : delta.cy);
    }
    RememberCenter();
}

void CBigScrollView::ScrollToLogicalPosition(int x, int y)
{
    const CRect rc = GetLogicalClientRect();
    CenterOnLogicalPoint(x + rc.Width() / 2, y + rc.Height() / 2);
}

void CBigScrollView::OnHScroll(int nSBCode, int nPos)
{
    if (m_bBigX && nSBCode != SB_ENDSCROLL) {
        const CPoint pos = GetScrollPosition();
        const int w = GetLogicalClientRect().Width();
        CSize step;
        if (nSBCode == SB_LINELEFT || nSBCode == SB_LINERIGHT)
            step = GetLineDeviceSize();
        else if (nSBCode == SB_PAGELEFT || nSBCode == SB_PAGERIGHT)
            step = GetPageDeviceSize();
        step = DPtoLP(GetMapMode(), step);

        if (pos.x == 0 && (nSBCode == SB_LINELEFT || nSBCode == SB_PAGELEFT)) {
            m_ptOffset.x -= step.cx;
            if (m_ptOffset.x < 0) {
                MessageBeepExclamation();
                m_ptOffset.x = 0;
            }
            Invalidate(true);
        } else if (pos.x >= MAX_RANGE - w - m_nPixelSize && (nSBCode == SB_LINERIGHT || nSBCode == SB_PAGERIGHT)) {
            m_ptOffset.x += step.cx;
            if (m_ptOffset.x > m_sizeTotal.cx - MAX_RANGE) {
                MessageBeepExclamation();
                m_ptOffset.x = m_sizeTotal.cx - MAX_RANGE;
            }
            Invalidate(true);
        }
    }
    CScrollView::OnHScroll(nSBCode, nPos);
    RememberCenter();
}

void CBigScrollView::OnVScroll(int nSBCode, int nPos)
{
    if (m_bBigY && nSBCode != SB_ENDSCROLL) {
        // Downward magnitudes in every mode.
        const int sign = IsYUpMapMode(GetMapMode()) ? -1 : 1;
        const int pos = sign * GetScrollPosition().y;
        const int h = sign * GetLogicalClientRect().Height();
        int offset = sign * m_ptOffset.y;
        CSize step;
        if (nSBCode == SB_LINEUP || nSBCode == SB_LINEDOWN)
            step = GetLineDeviceSize();
        else if (nSBCode == SB_PAGEUP || nSBCode == SB_PAGEDOWN)
            step = GetPageDeviceSize();
        step = DPtoLP(GetMapMode(), step);

        if (pos == 0 && (nSBCode == SB_LINEUP || nSBCode == SB_PAGEUP)) {
            offset -= step.cy;
            if (offset < 0) {
                MessageBeepExclamation();
                offset = 0;
            }
            Invalidate(true);
        } else if (pos >= MAX_RANGE - h - m_nPixelSize && (nSBCode == SB_LINEDOWN || nSBCode == SB_PAGEDOWN)) {
            offset += step.cy;
            if (offset > m_sizeTotal.cy - MAX_RANGE) {
                MessageBeepExclamation();
                offset = m_sizeTotal.cy - MAX_RANGE;
            }
            Invalidate(true);
        }
        m_ptOffset.y = sign * offset;
    }
    CScrollView::OnVScroll(nSBCode, nPos);
    RememberCenter();
}

void CBigScrollView::OnSize(int nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    if (GetMapMode() != 0 && (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED) && isVisible())
        RestoreCenter();
}

// ---------------------------------------------------------------------------
// Conversions

void CBigScrollView::GetLogicalClientRect(CRect* rect) const
{
    CRect rc = GetClientRect();
    const int nMapMode = GetMapMode();
    const CPoint scroll = nMapMode != 0 ? GetDeviceScrollPosition() : CPoint(0, 0);
    rc.OffsetRect(scroll.x, scroll.y);
    if (nMapMode != MM_TEXT)
        rc = DPtoLP(nMapMode, rc);
    rc.OffsetRect(m_ptOffset.x, m_ptOffset.y);
    *rect = rc;
}

CRect CBigScrollView::GetLogicalClientRect() const
{
    CRect rc;
    GetLogicalClientRect(&rc);
    return rc;
}

CPoint CBigScrollView::DeviceToLogical(const CPoint& point) const
{
    const int nMapMode = GetMapMode();
    const CPoint scroll = nMapMode != 0 ? GetDeviceScrollPosition() : CPoint(0, 0);
    CPoint pt(point.x + scroll.x, point.y + scroll.y);
    if (nMapMode != MM_TEXT)
        pt = DPtoLP(nMapMode, pt);
    return CPoint(pt.x + m_ptOffset.x, pt.y + m_ptOffset.y);
}

CPoint CBigScrollView::GetLogicalCenter() const
{
    return CenterOf(GetLogicalClientRect());
}

CPoint CBigScrollView::GetLogicalScrollPosition() const
{
    const CPoint pos = GetScrollPosition();
    return CPoint(pos.x + m_ptOffset.x, pos.y + m_ptOffset.y);
}

CSize CBigScrollView::GetCenteringMargins() const
{
    const CPoint p = GetDeviceScrollPosition();
    return CSize(-std::min(p.x, 0), -std::min(p.y, 0));
}

// ---------------------------------------------------------------------------
// Painting

void CBigScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CScrollView::OnPrepareDC(pDC, pInfo);
    const CSize margins = GetCenteringMargins();
    if (!pDC->IsPrinting() && margins != CSize(0, 0)) {
        // Confine drawing to the drawing's own area on each centred axis.
        CRect rc;
        pDC->GetClipBox(&rc);
        const CSize total = CScrollView::GetTotalSize();
        if (margins.cx != 0) {
            rc.left = 0;
            rc.right = total.cx;
        }
        if (margins.cy != 0) {
            rc.top = 0;
            rc.bottom = IsYUpMapMode(GetMapMode()) ? -total.cy : total.cy;
        }
        pDC->IntersectClipRect(rc);
    }
}

bool CBigScrollView::OnEraseBkgnd(CDC* pDC)
{
    HBRUSH brush = CreateSolidBrush(m_crBackground);
    // Without a page (nothing to draw yet) there is no frame to draw either:
    // a frame round an empty page is a small black square in the middle.
    const CSize totalDev = GetTotalDeviceSize();
    if (GetCenteringMargins() != CSize(0, 0) && totalDev.cx > 0 && totalDev.cy > 0)
        DrawPageFrame(pDC, brush);
    else
        pDC->FillRect(GetClientRect(), brush);
    DeleteObject(brush);
    return true;
}

void CBigScrollView::DrawPageFrame(CDC* pDC, HBRUSH brush)
{
    const CSize margins = GetCenteringMargins();
    if (margins == CSize(0, 0))
        return;

    const int saved = pDC->SaveDC();
    const CSize totalDev = GetTotalDeviceSize();
    CRect page(margins.cx, margins.cy, margins.cx + totalDev.cx, margins.cy + totalDev.cy);
    pDC->FillRect(page, brush);

    const CRect client = GetClientRect();
    HBRUSH grey = CreateSolidBrush(PAGE_SURROUND);
    const CRect bands[] = {
        CRect(client.left, client.top, page.left, client.bottom),     // left
        CRect(page.right, client.top, client.right, client.bottom),   // right
        CRect(client.left, client.top, client.right, page.top),       // top
        CRect(client.left, page.bottom, client.right, client.bottom), // bottom
    };
    for (const CRect& band : bands) {
        if (!band.IsRectEmpty())
            pDC->FillRect(band, grey);
    }
    DeleteObject(grey);

    HPEN framePen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWFRAME));
    HPEN shadowPen = CreatePen(PS_SOLID, 3, GetSysColor(COLOR_BTNSHADOW));
    pDC->SelectObject(GetStockObject(HOLLOW_BRUSH));

    page.left -= 1;
    page.top -= 1;
    page.right += 2;
    page.bottom += 2;
    pDC->SelectObject(framePen);
    pDC->Rectangle(page);

    pDC->SelectObject(shadowPen);
    pDC->MoveTo(page.right + 1, page.top + 2);
    pDC->LineTo(page.right + 1, page.bottom + 1);
    pDC->MoveTo(page.left + 2, page.bottom + 1);
    pDC->LineTo(page.right + 1, page.bottom + 1);

    pDC->RestoreDC(saved);
    DeleteObject(framePen);
    DeleteObject(shadowPen);
}
