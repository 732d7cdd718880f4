// CRectTracker: a rubber band dragged with the left mouse button. Its first
// corner stays where the button went down; the other follows the mouse.
//
// Tracking does not run a loop of its own: the window that starts it feeds
// it the mouse moves, the release and a cancel (Escape or the right button),
// so the rest of the program and the tests keep running. While tracking, the
// window holds the keyboard so that Escape reaches it.
#pragma once

#include "platform/GdiTypes.h"

#include <QPointer>
#include <QRubberBand>

class QWidget;

class CRectTracker {
public:
    CRectTracker();
    virtual ~CRectTracker();
    CRectTracker(const CRectTracker&) = delete;
    CRectTracker& operator=(const CRectTracker&) = delete;

    // Starts a band at point (client pixels of pWnd). With bAllowInvert the
    // band may be dragged up or left of its first corner.
    void TrackRubberBand(QWidget* pWnd, const CPoint& point, bool bAllowInvert);
    bool IsTracking() const { return m_pWnd != nullptr; }

    // The mouse moved while the button is held.
    void MouseMove(const CPoint& point);
    // The button was released there. Ends tracking; true when the final band
    // differs from the empty band tracking started with.
    bool Release(const CPoint& point);
    // Escape or the right button: the band goes back to what it was. Returns false.
    bool Cancel();

    // Every change of the band, with the band before it.
    virtual void OnChangedRect(const CRect& rectOld);
    // Shows the band (rect) or takes it away (null). The default shows a
    // rubber band over the window.
    virtual void DrawTrackerRect(const CRect* rect, QWidget* pWnd);

    CRect m_rect;    // the band, not normalised when inversion is allowed
    CSize m_sizeMin; // smallest band the mouse can make; (0, 0) by default

private:
    void MoveCorner(const CPoint& point);
    bool Finish();

    QWidget* m_pWnd = nullptr;
    QPointer<QRubberBand> m_pBand; // a child of the window
    CRect m_rectSave;
    bool m_bAllowInvert = false;
    bool m_bMoved = false;
};
