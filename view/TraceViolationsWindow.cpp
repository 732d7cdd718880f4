#include "view/TraceViolationsWindow.h"

#include "platform/TextCodec.h"
#include "view/ChronalisWnd.h"
#include "view/TraceSession.h"
#include "view/TraceView.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A cell that sorts by its number, not by its text.
QTableWidgetItem* NumberItem(double v)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, v);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem* TextItem(const QString& text)
{
    return new QTableWidgetItem(text);
}

// The index of the measured job a row shows.
constexpr int JOB_INDEX_ROLE = Qt::UserRole + 1;

} // namespace

CTraceViolationsWindow::CTraceViolationsWindow(CTraceView* view, ChronalisWnd* wnd) : QDialog(wnd), m_pView(view)
{
    setWindowTitle(QStringLiteral("Jobs that break the model"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_pTable = new QTableWidget(this);
    const QStringList heads = {"Task", "Job", "Release", "Jitter", "Execution", "C", "Response", "wcrt", "Breaks"};
    m_pTable->setColumnCount(static_cast<int>(heads.size()));
    m_pTable->setHorizontalHeaderLabels(heads);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_pTable);
    m_pSummary = new QLabel(this);
    m_pSummary->setWordWrap(true);
    m_pSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_pSummary);
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QTableWidgetItem* item = m_pTable->item(row, 0);
        if (!item)
            return;
        const size_t index = item->data(JOB_INDEX_ROLE).toULongLong();
        if (index < m_pView->Check().jobs.size())
            m_pView->CentreOn(m_pView->Check().jobs[index]);
    });
    resize(760, 360);
}

void CTraceViolationsWindow::Fill()
{
    const TraceCheck& check = m_pView->Check();
    m_pTable->setSortingEnabled(false);
    m_pTable->setRowCount(0);
    for (size_t k = 0; k < check.jobs.size(); ++k) {
        const TraceJob& j = check.jobs[k];
        if (!j.violations)
            continue;
        const TraceTaskCheck& task = check.tasks[static_cast<size_t>(j.rank)];
        const int row = m_pTable->rowCount();
        m_pTable->insertRow(row);
        QTableWidgetItem* name = TextItem(DecodeText(task.name));
        name->setData(JOB_INDEX_ROLE, static_cast<qulonglong>(k));
        m_pTable->setItem(row, 0, name);
        m_pTable->setItem(row, 1, j.job >= 0 ? NumberItem(j.job + 1) : TextItem(QStringLiteral("-")));
        m_pTable->setItem(row, 2, NumberItem(j.release));
        m_pTable->setItem(row, 3, j.job >= 0 ? NumberItem(j.jitter) : TextItem(QStringLiteral("-")));
        m_pTable->setItem(row, 4, NumberItem(j.execution));
        m_pTable->setItem(row, 5, NumberItem(task.computation));
        m_pTable->setItem(row, 6, j.completed ? NumberItem(j.response) : TextItem(QStringLiteral("-")));
        m_pTable->setItem(row, 7,
                          task.analysis.outcome == RtaOutcome::Bounded ? NumberItem(task.analysis.wcrt)
                                                                       : TextItem(QStringLiteral("-")));
        m_pTable->setItem(row, 8, TextItem(QString::fromStdString(TraceViolationText(j.violations))));
    }
    m_pTable->setSortingEnabled(true);
    m_pTable->resizeColumnsToContents();
    const TraceSession* session = CurrentTraceSession();
    QString text = session ? QStringLiteral("%1 (%2): ")
                                 .arg(QString::fromLocal8Bit(session->path.c_str()),
                                      QString::fromLatin1(TraceFormatName(session->format)))
                           : QString();
    text += QStringLiteral("%1 of %2 measured jobs break the model.")
                .arg(check.violations)
                .arg(static_cast<qulonglong>(check.jobs.size()));
    for (const std::string& note : check.notes)
        text += QStringLiteral("\n") + DecodeText(note);
    m_pSummary->setText(text);
}
