/*
 * A drag starts with TrackRubberBand, passes through MouseMove and ends in Release or Cancel,
 * which both go through Finish. m_pWnd doubles as the tracking flag: while it is null those three
 * calls do nothing. m_rectSave keeps the empty starting band, which Cancel restores and Finish
 * compares with the result.
 */
#include "platform/RectTracker.h"

#include <QWidget>

#include <cstdlib>

CRectTracker::CRectTracker() = default;

CRectTracker::~CRectTracker()
{
    if (m_pWnd)
        m_pWnd->releaseKeyboard();
    // The QPointer is already null if the window has deleted its child band, so the band is not
    // deleted twice.
    delete m_pBand;
}

void CRectTracker::TrackRubberBand(QWidget* pWnd, const CPoint& point, bool bAllowInvert)
{
    m_pWnd = pWnd;
    m_bAllowInvert = bAllowInvert;
    m_rect = CRect(point.x, point.y, point.x, point.y);
    m_rectSave = m_rect;
    m_bMoved = false;
    if (m_pWnd)
        m_pWnd->grabKeyboard();
}

void CRectTracker::MoveCorner(const CPoint& point)
{
    m_rect.right = point.x;
    m_rect.bottom = point.y;
    // Enforce the minimum size, keeping the direction of the drag.
    const int width = m_rect.Width();
    const int absWidth = m_bAllowInvert ? std::abs(width) : width;
    // With a minimum of 10, a drag of -4 becomes -10 when inversion is allowed. Otherwise absWidth
    // stays -4, the quotient is 1 and the band ends 10 to the right.
    if (absWidth < m_sizeMin.cx)
        m_rect.right = m_rect.left + (absWidth != 0 ? width / absWidth : 1) * m_sizeMin.cx;
    const int height = m_rect.Height();
    const int absHeight = m_bAllowInvert ? std::abs(height) : height;
    if (absHeight < m_sizeMin.cy)
        m_rect.bottom = m_rect.top + (absHeight != 0 ? height / absHeight : 1) * m_sizeMin.cy;
}

void CRectTracker::MouseMove(const CPoint& point)
{
    if (!IsTracking())
        return;
    const CRect rectOld = m_rect;
    MoveCorner(point);
    if (rectOld == m_rect)
        return;
    OnChangedRect(rectOld);
    m_bMoved = true;
    DrawTrackerRect(&m_rect, m_pWnd);
}

bool CRectTracker::Release(const CPoint& point)
{
    if (!IsTracking())
        return false;
    // The release point is the band's last corner; the change is reported
    // even when the band did not move.
    const CRect rectOld = m_rect;
    MoveCorner(point);
    OnChangedRect(rectOld);
    // Unless MouseMove changed the band earlier, the result is the starting band and Release
    // returns false, even if m_sizeMin had widened it.
    if (!m_bMoved)
        m_rect = m_rectSave;
    return Finish();
}

bool CRectTracker::Cancel()
{
    if (!IsTracking())
        return false;
    m_rect = m_rectSave;
    Finish();
    return false;
}

bool CRectTracker::Finish()
{
    DrawTrackerRect(nullptr, m_pWnd);
    m_pWnd->releaseKeyboard();
    m_pWnd = nullptr;
    return m_rect != m_rectSave;
}

void CRectTracker::OnChangedRect(const CRect&) {}

void CRectTracker::DrawTrackerRect(const CRect* rect, QWidget* pWnd)
{
    if (!rect) {
        if (m_pBand)
            m_pBand->hide();
        return;
    }
    if (!m_pBand)
        m_pBand = new QRubberBand(QRubberBand::Rectangle, pWnd);
    // A copy is normalised for the widget's geometry, so m_rect keeps the direction of the drag.
    CRect band = *rect;
    band.NormalizeRect();
    m_pBand->setGeometry(band.left, band.top, band.Width(), band.Height());
    m_pBand->show();
}
