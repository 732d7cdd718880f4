#include "view/RowTools.h"

#include "platform/PlatformUi.h"
#include "view/ChronalisWnd.h"
#include "view/FindBar.h"
#include "view/RowOverlay.h"
#include "view/RowPixels.h"

#include <QCursor>
#include <QKeyEvent>
#include <QSettings>

#include <algorithm>

CRowTools::CRowTools(ChronalisWnd* wnd) : QObject(wnd), m_pWnd(wnd)
{
    m_pOverlay = new CRowOverlay(wnd);
    m_pBar = new CFindBar(wnd);
    wnd->installEventFilter(this);
    connect(m_pBar, &CFindBar::textChanged, this, [this] {
        m_nCurrent = -1;
        if (m_pBar->OnlyMatching())
            ApplyFilter();
        UpdateFound();
    });
    connect(m_pBar, &CFindBar::nextRequested, this, [this](int direction) { FindNext(direction); });
    connect(m_pBar, &CFindBar::filterChanged, this, [this] { ApplyFilter(); });
    connect(m_pBar, &CFindBar::showHidden, this, [this](int channel) { ShowHidden(channel); });
    connect(m_pBar, &CFindBar::closed, this, [this] {
        UpdateFound();
        m_pWnd->setFocus();
    });
    SetPinnedLabels(QSettings().value(QString::fromLatin1(PinnedLabelsKey()), false).toBool());
}

const char* CRowTools::PinnedLabelsKey()
{
    return "view/pinLabels";
}

void CRowTools::SetPinnedLabels(bool on)
{
    m_pOverlay->SetPinned(on);
    QSettings settings;
    if (settings.value(QString::fromLatin1(PinnedLabelsKey()), false).toBool() != on)
        settings.setValue(QString::fromLatin1(PinnedLabelsKey()), on);
}

bool CRowTools::PinnedLabels() const
{
    return m_pOverlay->IsPinned();
}

void CRowTools::SetFixedMarkers(bool on)
{
    m_pWnd->m_nMarkerPixels = on ? FIXED_MARKER_PIXELS : 0;
    m_pWnd->Invalidate(true);
}

bool CRowTools::FixedMarkers() const
{
    return m_pWnd->m_nMarkerPixels > 0;
}

void CRowTools::PlaceBar()
{
    const QRect area = m_pWnd->viewport()->geometry();
    m_pBar->setGeometry(area.left(), area.top(), area.width(), m_pBar->sizeHint().height());
}

void CRowTools::OpenFind()
{
    PlaceBar();
    m_pBar->Open();
    UpdateFound();
}

std::vector<int> CRowTools::FoundRows() const
{
    std::vector<int> rows;
    const CScheduleChart& chart = m_pWnd->m_Chart;
    const int p = chart.m_nCurPlot;
    if (!m_pBar->isVisible() || p < 0 || p >= ChronalisWnd::MAX_PROCESSORS || m_pWnd->m_bScheduled[p] != 1)
        return rows;
    const std::string text = m_pBar->Text().toStdString();
    for (int r = 0; r < chart.RowCount(p); ++r)
        if (NameMatches(chart.RowChannel(p, r)->m_name.GetString(), text))
            rows.push_back(r);
    return rows;
}

void CRowTools::UpdateFound()
{
    const std::vector<int> rows = FoundRows();
    if (std::find(rows.begin(), rows.end(), m_nCurrent) == rows.end())
        m_nCurrent = -1;
    m_pOverlay->SetFound(rows, m_nCurrent);
    QString note;
    if (!m_pBar->Text().isEmpty()) {
        const auto at = std::find(rows.begin(), rows.end(), m_nCurrent);
        note = rows.empty()    ? QStringLiteral("No match")
            : at == rows.end() ? QStringLiteral("%1 found").arg(rows.size())
                               : QStringLiteral("%1 of %2").arg(at - rows.begin() + 1).arg(rows.size());
    }
    m_pBar->SetNote(note);
}

bool CRowTools::FindNext(int direction)
{
    const std::vector<int> rows = FoundRows();
    if (rows.empty()) {
        MessageBeepExclamation();
        return false;
    }
    int next;
    const auto at = std::find(rows.begin(), rows.end(), m_nCurrent);
    if (at == rows.end()) {
        next = direction > 0 ? rows.front() : rows.back();
    } else {
        const int k = static_cast<int>(at - rows.begin());
        const int count = static_cast<int>(rows.size());
        next = rows[static_cast<size_t>(((k + (direction > 0 ? 1 : -1)) % count + count) % count)];
    }
    m_nCurrent = next;
    CentreOnRow(*m_pWnd, next);
    UpdateFound();
    return true;
}

void CRowTools::ApplyFilter()
{
    CScheduleChart& chart = m_pWnd->m_Chart;
    const int p = chart.m_nCurPlot;
    if (p < 0 || p >= ChronalisWnd::MAX_PROCESSORS)
        return;
    if (p != m_nFilterPlot)
        m_filter.hidden.clear(); // channels of another processor
    m_nFilterPlot = p;
    m_filter.onlyMatching = m_pBar->OnlyMatching() && !m_pBar->Text().isEmpty();
    m_filter.text = m_pBar->Text().toStdString();
    m_filter.onlyMisses = m_pBar->OnlyMisses();
    const std::vector<int> shown = ShownChannels(chart, p, m_filter);
    // A filter that leaves no row shows every row the hidden list leaves.
    RowFilter kept;
    kept.hidden = m_filter.hidden;
    const std::vector<int> rows = shown.empty() ? ShownChannels(chart, p, kept) : shown;
    // Every channel in its place: no map, the chart as it always draws.
    const bool all = static_cast<int>(rows.size()) == chart.GetTaskCount(p);
    chart.SetRowMap(p, all ? std::vector<int>() : rows);

    std::vector<std::pair<int, QString>> hidden;
    for (int c : m_filter.hidden) {
        const char* name = chart.m_TaskScreens.GetAt(p, c)->m_name.GetString();
        hidden.emplace_back(c, QString::fromUtf8(name ? name : ""));
    }
    m_pBar->SetHidden(hidden);
    m_nCurrent = -1;
    UpdateFound();
    m_pWnd->Invalidate(true);
}

bool CRowTools::HideRowAt(const QPoint& pixel)
{
    CScheduleChart& chart = m_pWnd->m_Chart;
    const int row = RowAtViewPixel(*m_pWnd, pixel);
    if (row < 0 || chart.RowCount(chart.m_nCurPlot) < 2) {
        MessageBeepExclamation();
        return false;
    }
    if (m_nFilterPlot != chart.m_nCurPlot) {
        m_filter.hidden.clear();
        m_nFilterPlot = chart.m_nCurPlot;
    }
    m_filter.hidden.insert(chart.RowChannelIndex(chart.m_nCurPlot, row));
    ApplyFilter();
    return true;
}

void CRowTools::ShowHidden(int channel)
{
    if (channel < 0)
        m_filter.hidden.clear();
    else
        m_filter.hidden.erase(channel);
    ApplyFilter();
}

bool CRowTools::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pWnd)
        return false;
    if (event->type() == QEvent::Resize) {
        if (m_pBar->isVisible())
            PlaceBar();
        return false;
    }
    // While a drag goes on, keys are the window's to swallow.
    if (event->type() != QEvent::KeyPress || m_pWnd->IsTracking())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F && mods == Qt::ControlModifier) {
        OpenFind();
        return true;
    }
    // Letters with Ctrl or Alt belong to someone else (Ctrl+H: the horizon).
    if (mods & ~Qt::ShiftModifier)
        return false;
    const bool shift = mods & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_L:
        if (shift)
            return false;
        SetPinnedLabels(!PinnedLabels());
        return true;
    case Qt::Key_K:
        if (shift)
            return false;
        SetFixedMarkers(!FixedMarkers());
        return true;
    case Qt::Key_H:
        if (shift)
            ShowHidden(-1);
        else
            HideRowAt(m_pWnd->viewport()->mapFromGlobal(QCursor::pos()));
        return true;
    default: return false;
    }
}
