#include "view/ReportWindow.h"

#include "model/ScheduleReport.h"
#include "view/ChronalisWnd.h"
#include "view/ViewCentre.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

ScheduleReport ReportOf(const ChronalisWnd& wnd)
{
    const CScheduleChart& chart = wnd.m_Chart;
    const int p = chart.m_nCurPlot;
    const bool scheduled = p >= 0 && p < ChronalisWnd::MAX_PROCESSORS && wnd.m_bScheduled[p];
    std::vector<const CTaskChannel*> channels;
    if (scheduled)
        for (int i = 0; i < chart.GetTaskCount(p); ++i)
            channels.push_back(chart.m_TaskScreens.GetAt(p, i));
    return BuildScheduleReport(channels, scheduled ? chart.m_DataScale[p].xmax : 0.0, scheduled);
}

// A cell that sorts by its number and shows it compactly.
QTableWidgetItem* NumberItem(double value, const QString& text = QString())
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, text.isEmpty() ? QVariant(value) : QVariant(text));
    if (!text.isEmpty())
        item->setData(Qt::UserRole, value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString WcrtText(const RtaResult& a)
{
    if (a.outcome == RtaOutcome::Unbounded)
        return QStringLiteral("inf");
    if (a.outcome == RtaOutcome::Unknown)
        return QStringLiteral("unknown");
    return QString::number(a.wcrt, 'g', 10);
}

} // namespace

CReportWindow::CReportWindow(ChronalisWnd* wnd) : QDialog(wnd), m_pWnd(wnd)
{
    setWindowTitle(QStringLiteral("Chronalis report"));
    setModal(false);
    m_pTable = new QTableWidget(this);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pNotes = new QLabel(this);
    m_pNotes->setTextFormat(Qt::PlainText);
    m_pNotes->setWordWrap(true);
    m_pNotes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTable, 1);
    layout->addWidget(m_pNotes);
    resize(900, 360);
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { ShowWorstJob(m_pTable->item(row, 0)->data(Qt::DisplayRole).toInt()); });
    Refresh();
}

void CReportWindow::Refresh()
{
    const ScheduleReport report = ReportOf(*m_pWnd);
    const QStringList head = {"rank", "name",      "period", "deadline", "computation", "priority", "utilisation",
                              "jobs", "completed", "missed", "best",     "worst",       "wcrt",     "schedulable"};
    m_pTable->setSortingEnabled(false);
    m_pTable->clear();
    m_pTable->setColumnCount(head.size());
    m_pTable->setHorizontalHeaderLabels(head);
    m_pTable->setRowCount(static_cast<int>(report.rows.size()));
    for (int i = 0; i < static_cast<int>(report.rows.size()); ++i) {
        const TaskReportRow& r = report.rows[i];
        const double wcrt = r.analysis.outcome == RtaOutcome::Bounded ? r.analysis.wcrt : INFINITY;
        QTableWidgetItem* cells[] = {NumberItem(r.rank),
                                     new QTableWidgetItem(QString::fromStdString(r.name)),
                                     NumberItem(r.period),
                                     NumberItem(r.deadline),
                                     NumberItem(r.computation),
                                     NumberItem(r.priority),
                                     NumberItem(r.utilisation),
                                     NumberItem(r.jobs),
                                     NumberItem(r.completed),
                                     NumberItem(r.missed),
                                     r.hasResponse ? NumberItem(r.bestResponse) : new QTableWidgetItem,
                                     r.hasResponse ? NumberItem(r.worstResponse) : new QTableWidgetItem,
                                     NumberItem(wcrt, WcrtText(r.analysis)),
                                     new QTableWidgetItem(QString::fromLatin1(SchedulableText(r)))};
        for (int c = 0; c < static_cast<int>(std::size(cells)); ++c)
            m_pTable->setItem(i, c, cells[c]);
    }
    m_pTable->setSortingEnabled(true);
    m_pTable->resizeColumnsToContents();

    const std::vector<std::string> notes = ReportDisagreements(report);
    QString text = QStringLiteral("Where the chart and the analysis differ:");
    for (const std::string& note : notes)
        text += QStringLiteral("\n- ") + QString::fromStdString(note);
    m_pNotes->setText(notes.empty() ? QString() : text);
    m_pNotes->setVisible(!notes.empty());
}

bool CReportWindow::ShowWorstJob(int rank)
{
    const ScheduleReport report = ReportOf(*m_pWnd);
    if (rank < 0 || rank >= static_cast<int>(report.rows.size()) || report.rows[rank].worstJob < 0)
        return false;
    const TaskReportRow& r = report.rows[rank];
    // The middle of the job, from its release to its completion.
    return CentreViewOn(*m_pWnd, true, r.worstJobRelease + r.worstResponse / 2, rank);
}

CReportKey::CReportKey(ChronalisWnd* wnd) : QObject(wnd), m_pWnd(wnd)
{
    wnd->installEventFilter(this);
}

bool CReportKey::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pWnd || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F2 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (!m_pWindow)
        m_pWindow = new CReportWindow(m_pWnd);
    else
        m_pWindow->Refresh();
    m_pWindow->show();
    m_pWindow->raise();
    return true;
}
