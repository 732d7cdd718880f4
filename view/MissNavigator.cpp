#include "view/MissNavigator.h"

#include "model/DeadlineMarks.h"
#include "platform/MulDiv.h"
#include "platform/PlatformUi.h"
#include "view/ChronalisWnd.h"
#include "view/ViewCentre.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

CMissNavigator::CMissNavigator(ChronalisWnd* wnd) : QObject(wnd), m_pWnd(wnd)
{
    // The keys are taken from the window's own key events, ahead of its
    // handler, so they work wherever the window has the keyboard.
    wnd->installEventFilter(this);
    // F3 and Shift+F3 serve the whole window, whichever control has the
    // focus; N stays the plot window's own key.
    for (const int direction : {1, -1}) {
        const QKeySequence keys(direction > 0 ? QKeyCombination(Qt::Key_F3) : (Qt::SHIFT | Qt::Key_F3));
        auto* shortcut = new QShortcut(keys, wnd);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, direction] { Go(direction); });
    }
    m_pFrame = new QFrame(wnd->viewport());
    m_pFrame->setObjectName(QStringLiteral("missFrame"));
    m_pFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pFrame->setLineWidth(2);
    m_pFrame->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0);"));
    m_pFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pFrame->hide();
    m_pFrameTimer = new QTimer(this);
    m_pFrameTimer->setSingleShot(true);
    connect(m_pFrameTimer, &QTimer::timeout, m_pFrame, &QWidget::hide);
    m_pNote = new QLabel(QStringLiteral("No further missed deadline"), wnd->viewport());
    m_pNote->setObjectName(QStringLiteral("missNote"));
    m_pNote->setStyleSheet(
        QStringLiteral("background: rgb(255, 255, 225); color: black; border: 1px solid gray; padding: 3px;"));
    m_pNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pNote->hide();
    m_pNoteTimer = new QTimer(this);
    m_pNoteTimer->setSingleShot(true);
    connect(m_pNoteTimer, &QTimer::timeout, m_pNote, &QWidget::hide);
}

bool CMissNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pWnd || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier || (key->key() != Qt::Key_F3 && key->key() != Qt::Key_N))
        return false;
    Go(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
    return true;
}

std::vector<CMissNavigator::Miss> CMissNavigator::Misses() const
{
    std::vector<Miss> misses;
    const CScheduleChart& chart = m_pWnd->m_Chart;
    const int p = chart.m_nCurPlot;
    if (p < 0 || p >= ChronalisWnd::MAX_PROCESSORS || !m_pWnd->m_bScheduled[p])
        return misses;
    const double horizon = chart.m_DataScale[p].xmax;
    for (int i = 0; i < chart.RowCount(p); ++i) {
        const CTaskChannel& channel = *chart.RowChannel(p, i);
        for (const DeadlineVerdict& v : JudgeDeadlines(channel, horizon))
            if (v.mark == DeadlineMark::Missed)
                misses.push_back({v.time, v.time - channel.m_deadline, i});
    }
    std::stable_sort(misses.begin(), misses.end(), [](const Miss& a, const Miss& b) { return a.time < b.time; });
    return misses;
}

bool CMissNavigator::Go(int direction)
{
    const std::vector<Miss> misses = Misses();
    const int count = static_cast<int>(misses.size());
    int next = -1;
    if (m_current >= 0 && m_current < count) {
        next = m_current + (direction > 0 ? 1 : -1);
    } else {
        // From the time at the centre of the view.
        CScheduleChart& chart = m_pWnd->m_Chart;
        const int p = chart.m_nCurPlot;
        chart.LayoutPlot(p, CRect(0, 0, chart.m_sizePage.cx, chart.m_sizePage.cy));
        const double centreX = m_pWnd->GetLogicalCenter().x * 1000.0 / m_pWnd->m_nZoom;
        const double centre = count > 0
            ? chart.m_DataScale[p].xmin + (centreX - chart.m_PlotLeft[p]) * chart.m_DataScale[p].xunit
            : 0.0;
        // A view centred on a miss shows it within a pixel, but the centre
        // read back from the scroll position is rounded to whole units: a
        // miss that close is placed by where the window draws it, left or
        // right of the centre pixel, then above or below it (the row order
        // of misses at one time). Compared by time alone, the key would go
        // to the miss on view again in one direction.
        const double near = chart.m_DataScale[p].xunit * (2.0 + 2000.0 / m_pWnd->m_nZoom);
        const QPoint middle(m_pWnd->viewport()->width() / 2, m_pWnd->viewport()->height() / 2);
        auto side = [&](const Miss& miss) {
            if (miss.time < centre - near)
                return -1;
            if (miss.time > centre + near)
                return 1;
            QPoint at;
            if (!ViewPixelOf(*m_pWnd, miss.time, miss.row, at))
                return miss.time < centre ? -1 : miss.time > centre ? 1 : 0;
            if (std::abs(at.x() - middle.x()) > 1)
                return at.x() < middle.x() ? -1 : 1;
            if (std::abs(at.y() - middle.y()) > 1)
                return at.y() < middle.y() ? -1 : 1;
            return 0;
        };
        if (direction > 0) {
            next = 0;
            while (next < count && side(misses[next]) <= 0)
                ++next;
        } else {
            next = count - 1;
            while (next >= 0 && side(misses[next]) >= 0)
                --next;
        }
    }
    if (next < 0 || next >= count) {
        MessageBeepExclamation();
        ShowNote();
        return false;
    }
    m_pNote->hide();
    m_current = next;
    const Miss& miss = misses[next];

    // Zoom kept unless the job from its release to its deadline is wider
    // than the window or too narrow to be seen: then it fills about half of it.
    CScheduleChart& chart = m_pWnd->m_Chart;
    const int p = chart.m_nCurPlot;
    const double span = std::fabs(miss.time - miss.release) / chart.m_DataScale[p].xunit; // chart units
    const int width = m_pWnd->GetLogicalClientRect().Width();
    const double shown = span * m_pWnd->m_nZoom / 1000.0; // logical units
    const double narrowest = MIN_JOB_PIXELS * 254.0 / CScrollView::ScreenDpiX();
    if (span > 0 && (shown > width || shown < narrowest))
        m_pWnd->SetZoom(static_cast<int>(width / 2.0 * 1000.0 / span));
    CentreViewOn(*m_pWnd, true, miss.time, miss.row);
    Mark(miss);
    return true;
}

void CMissNavigator::ShowNote()
{
    // Said in words as well as by the sound, which may be off or unheard.
    const QSize size = m_pWnd->viewport()->size();
    m_pNote->adjustSize();
    m_pNote->move((size.width() - m_pNote->width()) / 2, size.height() - m_pNote->height() - 8);
    m_pNote->show();
    m_pNote->raise();
    m_pNoteTimer->start(2500);
}

void CMissNavigator::Mark(const Miss& miss)
{
    // A frame round the deadline, where the window now shows it (the centre,
    // unless the view could not scroll that far).
    const QSize size = m_pWnd->viewport()->size();
    QPoint at(size.width() / 2, size.height() / 2);
    ViewPixelOf(*m_pWnd, miss.time, miss.row, at);
    const int side = std::max(24, std::min(size.width(), size.height()) / 6);
    m_pFrame->setGeometry(at.x() - side / 2, at.y() - side / 2, side, side);
    m_pFrame->show();
    m_pFrame->raise();
    m_pFrameTimer->start(1500);
}
