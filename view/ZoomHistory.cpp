#include "view/ZoomHistory.h"

#include "platform/PlatformUi.h"
#include "view/ChronalisWnd.h"

#include <QEvent>
#include <QShortcut>

#include <cmath>

CZoomHistory::CZoomHistory(ChronalisWnd* wnd) : QObject(wnd), m_pWnd(wnd)
{
    wnd->viewport()->installEventFilter(this);
    // A focused button takes the arrow keys, Alt held or not, to move the
    // focus: the steps serve the whole window as shortcuts.
    const auto addStep = [this, wnd](Qt::Key key, bool (CZoomHistory::*step)()) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), wnd);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { (this->*step)(); });
    };
    addStep(Qt::Key_Left, &CZoomHistory::Back);
    addStep(Qt::Key_Right, &CZoomHistory::Forward);
}

bool CZoomHistory::OnKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (key == Qt::Key_Backspace && mods == Qt::NoModifier) {
        Back();
        return true;
    }
    if (mods != Qt::AltModifier)
        return false;
    if (key == Qt::Key_Left) {
        Back();
        return true;
    }
    if (key == Qt::Key_Right) {
        Forward();
        return true;
    }
    return false;
}

bool CZoomHistory::CanObserve() const
{
    const int p = m_pWnd->m_Chart.m_nCurPlot;
    return !m_bApplying && m_pWnd->GetMapMode() != 0 && p >= 0 && p < ChronalisWnd::MAX_PROCESSORS
        && m_pWnd->m_bScheduled[p] == 1;
}

CZoomHistory::View CZoomHistory::Shown() const
{
    View view;
    view.zoom = m_pWnd->m_nZoom;
    const CPoint centre = m_pWnd->GetLogicalCenter();
    view.x = centre.x * 1000.0 / view.zoom;
    view.y = centre.y * 1000.0 / view.zoom;
    return view;
}

void CZoomHistory::Push(const View& view)
{
    m_steps.resize(m_current + 1); // the steps ahead go
    m_steps.push_back(view);
    if (Count() > MAX_STEPS)
        m_steps.erase(m_steps.begin());
    m_current = Count() - 1;
}

void CZoomHistory::Observe()
{
    if (!CanObserve())
        return;
    const View view = Shown();
    if (m_current >= 0 && m_steps[m_current].zoom == view.zoom)
        m_steps[m_current] = view;
    else
        Push(view);
}

void CZoomHistory::StartStep()
{
    if (CanObserve())
        Push(Shown());
}

bool CZoomHistory::StepTo(int step)
{
    if (step < 0 || step >= Count()) {
        MessageBeepExclamation();
        return false;
    }
    m_current = step;
    const View view = m_steps[step];
    m_bApplying = true;
    m_pWnd->SetZoom(view.zoom);
    const double scale = m_pWnd->m_nZoom / 1000.0;
    m_pWnd->CenterOnLogicalPoint(static_cast<int>(std::lround(view.x * scale)),
                                 static_cast<int>(std::lround(view.y * scale)));
    m_pWnd->Invalidate(true);
    m_bApplying = false;
    return true;
}

bool CZoomHistory::Back()
{
    Observe(); // the present step keeps where the user left it
    return StepTo(m_current - 1);
}

bool CZoomHistory::Forward()
{
    Observe();
    return StepTo(m_current + 1);
}

bool CZoomHistory::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the viewport's last events come while the window is
    // being destroyed, when it can no longer be asked for its viewport.
    if (event->type() == QEvent::Paint && watched == m_pWnd->viewport())
        Observe();
    return false;
}
