// CBigScrollView: a scroll view for drawings larger than the scroll range a
// scroll bar can hold. The real total is kept as a 32-bit size; the base view
// sees a total clamped to 32767 per axis, and a range offset m_ptOffset
// slides under that clamped range so that the visible part of the drawing
// always lies inside it. A point P of the drawing is drawn at P - m_ptOffset.
//
// The view also keeps the visible centre fixed while the total or the window
// size changes, centres a drawing smaller than the window on a sheet-of-paper
// background, and clips painting to the drawing in that case.
#pragma once

#include "platform/ScrollViewBase.h"

class CBigScrollView : public CScrollView {
    Q_OBJECT
public:
    // Largest total the base view is given, per axis.
    static constexpr int MAX_RANGE = 32767;
    // Middle of the range, where CenterOnLogicalPoint puts a far-away centre.
    static constexpr int RANGE_MIDDLE = 16384;
    // Range length CenterOnLogicalPoint uses near the end of the drawing.
    static constexpr int RANGE_LENGTH = 32768;

    explicit CBigScrollView(QWidget* parent = nullptr);
    ~CBigScrollView() override;

    // Replaces the base operation: keeps the real total, gives the base the
    // clamped one, and keeps the visible centre in proportion.
    void SetScrollSizes(int nMapMode, const CSize& sizeTotal, const CSize& sizePage = sizeDefault,
                        const CSize& sizeLine = sizeDefault);
    // New total whose width is the client width (height scaled when needed).
    void FitToClient(int cx, int cy);
    // Scrolls so that (x, y) (full-space logical) is at the centre of the
    // client area; decides the range offset.
    void CenterOnLogicalPoint(int x, int y);
    void CenterOnLogicalPoint(const CPoint& pt) { CenterOnLogicalPoint(pt.x, pt.y); }
    // Scrolls so that (x, y) is the top-left corner of the visible area.
    void ScrollToLogicalPosition(int x, int y);

    // The visible area in full-space logical coordinates (top > bottom in the y-up modes).
    void GetLogicalClientRect(CRect* rect) const;
    CRect GetLogicalClientRect() const;
    // A client point (pixels) in full-space logical coordinates.
    CPoint DeviceToLogical(const CPoint& point) const;
    CPoint GetLogicalCenter() const;
    void RememberCenter();
    void RestoreCenter();
    // Widths (pixels) of the empty bands left of and above a centred drawing.
    CSize GetCenteringMargins() const;
    CSize GetTotalSize() const { return m_sizeTotal; }
    CPoint GetLogicalScrollPosition() const;
    // White page, frame, shadow and light grey around a centred drawing (pixels).
    void DrawPageFrame(CDC* pDC, HBRUSH brush);

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override = 0;

    void OnSize(int nType, int cx, int cy) override;
    bool OnEraseBkgnd(CDC* pDC) override;
    void OnHScroll(int nSBCode, int nPos) override;
    void OnVScroll(int nSBCode, int nPos) override;

    COLORREF m_crBackground = RGB(255, 255, 255);
    CSize m_sizeTotal;
    bool m_bBigX = false;
    bool m_bBigY = false;
    int m_nPixelSize = 0;          // logical units per pixel, horizontally (0 in MM_TEXT)
    CPoint m_ptOffset;             // full-space coordinate of the scroll range's origin
    CPoint m_ptCenter;             // remembered centre, full space
    CSize m_sizeCenterTotal{1, 1}; // m_sizeTotal when m_ptCenter was remembered
};
