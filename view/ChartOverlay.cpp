#include "view/ChartOverlay.h"

#include "view/ChronalisWnd.h"
#include "view/MeasureMarkers.h"
#include "view/TimeCursor.h"
#include "view/TraceView.h"

#include <QEvent>
#include <QPainter>

CChartOverlay::CChartOverlay(ChronalisWnd* wnd) : QWidget(wnd), m_pWnd(wnd)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(wnd->viewport()->geometry());
    wnd->viewport()->installEventFilter(this);
    hide();
}

bool CChartOverlay::HasSomethingToDraw() const
{
    return (m_pWnd->m_pTimeCursor && m_pWnd->m_pTimeCursor->Current().shown)
        || (m_pWnd->m_pMarkers && m_pWnd->m_pMarkers->Count() > 0)
        || (m_pWnd->m_pTraceView && m_pWnd->m_pTraceView->LaneShown());
}

void CChartOverlay::Refresh()
{
    const bool wanted = HasSomethingToDraw();
    if (wanted != isVisible()) {
        setVisible(wanted);
        if (wanted)
            raise();
    }
    if (wanted)
        update();
}

bool CChartOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the viewport's last events come while the window is
    // being destroyed, when it can no longer be asked for its viewport.
    const QEvent::Type type = event->type();
    if (type != QEvent::Resize && type != QEvent::Move && type != QEvent::Paint)
        return false;
    if (watched != m_pWnd->viewport())
        return false;
    if (type == QEvent::Paint) {
        // A scroll moves the viewport's pixels, the layer's drawn ones with them.
        ChartPixels now;
        if (isVisible() && (!m_bPainted || !ChartPixelsOf(*m_pWnd, now) || now != m_painted))
            update();
        return false;
    }
    setGeometry(m_pWnd->viewport()->geometry());
    return false;
}

void CChartOverlay::paintEvent(QPaintEvent*)
{
    m_bPainted = ChartPixelsOf(*m_pWnd, m_painted);
    if (!m_bPainted)
        return;
    QPainter painter(this);
    // The measured lane lies under the rows, the markers and cursor above it.
    if (m_pWnd->m_pTraceView)
        m_pWnd->m_pTraceView->Paint(painter, m_painted, rect());
    if (m_pWnd->m_pMarkers)
        m_pWnd->m_pMarkers->Paint(painter, m_painted, rect());
    if (m_pWnd->m_pTimeCursor)
        m_pWnd->m_pTimeCursor->Paint(painter, m_painted, rect());
}
