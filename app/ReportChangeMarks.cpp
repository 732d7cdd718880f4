#include "app/ReportChangeMarks.h"

#include "platform/TextCodec.h"
#include "view/ReportWindow.h"

#include <QChildEvent>
#include <QColor>
#include <QTableWidget>
#include <QTimer>

namespace {

// Changed by an edit: a light orange, apart from the light red of a task that can miss.
const QColor CHANGED_BACKGROUND(255, 200, 120);

int HeaderColumn(const QTableWidget& table, const QString& title)
{
    for (int c = 0; c < table.columnCount(); ++c)
        if (table.horizontalHeaderItem(c) && table.horizontalHeaderItem(c)->text() == title)
            return c;
    return -1;
}

} // namespace

CReportChangeMarks::CReportChangeMarks(QObject* parent) : QObject(parent) {}

void CReportChangeMarks::Show(CReportWindow* report, const std::vector<TaskChange>& changes)
{
    m_changes = changes;
    QTableWidget* table = report ? report->Table() : nullptr;
    if (table != m_pTable) {
        if (m_pTable)
            disconnect(m_pTable->model(), nullptr, this, nullptr);
        m_pTable = table;
        if (table) {
            // A fill sets every cell again: mark once it is done.
            auto later = [this] {
                if (m_bApplying || m_bQueued)
                    return;
                m_bQueued = true;
                QTimer::singleShot(0, this, [this] {
                    m_bQueued = false;
                    Apply();
                });
            };
            connect(table->model(), &QAbstractItemModel::dataChanged, this, later);
            connect(table->model(), &QAbstractItemModel::rowsInserted, this, later);
            connect(table->model(), &QAbstractItemModel::modelReset, this, later);
        }
    }
    Apply();
}

void CReportChangeMarks::Follow(QWidget* wnd)
{
    if (wnd == m_pFollowed)
        return;
    if (m_pFollowed)
        m_pFollowed->removeEventFilter(this);
    m_pFollowed = wnd;
    if (wnd)
        wnd->installEventFilter(this);
}

bool CReportChangeMarks::eventFilter(QObject* watched, QEvent* event)
{
    // A child is a report window only once constructed: when it is polished.
    if (watched == m_pFollowed && event->type() == QEvent::ChildPolished)
        if (auto* report = qobject_cast<CReportWindow*>(static_cast<QChildEvent*>(event)->child()))
            Show(report, m_changes);
    return false;
}

void CReportChangeMarks::Apply()
{
    if (!m_pTable)
        return;
    m_bApplying = true;
    QTableWidget& table = *m_pTable;
    const int nameColumn = HeaderColumn(table, QStringLiteral("name"));
    const int wcrtColumn = HeaderColumn(table, QStringLiteral("wcrt"));
    const int schedulableColumn = HeaderColumn(table, QStringLiteral("schedulable"));
    const int slackColumn = HeaderColumn(table, QStringLiteral("slack"));
    std::vector<bool> used(m_changes.size(), false);
    for (int row = 0; nameColumn >= 0 && row < table.rowCount(); ++row) {
        QTableWidgetItem* name = table.item(row, nameColumn);
        if (!name)
            continue;
        for (size_t k = 0; k < m_changes.size(); ++k) {
            const TaskChange& change = m_changes[k];
            if (used[k] || DecodeText(change.name) != name->text())
                continue;
            used[k] = true;
            const QString why =
                QStringLiteral("Changed against the saved file: ") + QString::fromStdString(TaskChangeText(change));
            auto mark = [&](int column, bool changed) {
                QTableWidgetItem* item = column >= 0 ? table.item(row, column) : nullptr;
                if (!item || !changed)
                    return;
                item->setBackground(CHANGED_BACKGROUND);
                item->setToolTip(why);
            };
            mark(nameColumn, true);
            mark(wcrtColumn, change.wcrtChanged || change.added);
            mark(schedulableColumn, change.schedulableChanged || change.added);
            mark(slackColumn, change.slackChanged || change.added);
            break;
        }
    }
    m_bApplying = false;
}
