#include "app/TaskTableModel.h"

#include "model/TaskFileWriter.h"
#include "platform/TextCodec.h"

#include <QUndoCommand>

#include <algorithm>

namespace {

const char* const COLUMN_TITLES[] = {"Identifier", "Name", "Period", "Deadline", "Computation", "Extra", "Priority"};

// One record's fields before and after a cell edit.
class ReplaceRecordCommand : public QUndoCommand {
public:
    ReplaceRecordCommand(CTaskTableModel* model, int row, const TaskInfo& before, const TaskInfo& after,
                         const QString& text)
        : QUndoCommand(text), m_model(model), m_row(row), m_before(before), m_after(after)
    {}
    void undo() override { m_model->ReplaceRecord(m_row, m_before); }
    void redo() override { m_model->ReplaceRecord(m_row, m_after); }

private:
    CTaskTableModel* m_model;
    int m_row;
    TaskInfo m_before;
    TaskInfo m_after;
};

// Records put in, one block at row; undone by taking them out.
class InsertRecordsCommand : public QUndoCommand {
public:
    InsertRecordsCommand(CTaskTableModel* model, int row, std::vector<TaskInfo> records, const QString& text)
        : QUndoCommand(text), m_model(model), m_row(row), m_records(std::move(records))
    {}
    void undo() override { m_model->RemoveRecords(m_row, static_cast<int>(m_records.size())); }
    void redo() override { m_model->InsertRecords(m_row, m_records); }

private:
    CTaskTableModel* m_model;
    int m_row;
    std::vector<TaskInfo> m_records;
};

// Records taken out, each where it was; undone by putting them back.
class RemoveRecordsCommand : public QUndoCommand {
public:
    RemoveRecordsCommand(CTaskTableModel* model, std::vector<int> rows, const QString& text)
        : QUndoCommand(text), m_model(model), m_rows(std::move(rows))
    {
        for (const int row : m_rows)
            m_records.push_back(model->Record(row));
    }
    void undo() override
    {
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_model->InsertRecords(m_rows[i], {m_records[i]});
    }
    void redo() override
    {
        for (size_t i = m_rows.size(); i-- > 0;)
            m_model->RemoveRecords(m_rows[i], 1);
    }

private:
    CTaskTableModel* m_model;
    std::vector<int> m_rows; // ascending
    std::vector<TaskInfo> m_records;
};

class MoveRecordCommand : public QUndoCommand {
public:
    MoveRecordCommand(CTaskTableModel* model, int from, int to, const QString& text)
        : QUndoCommand(text), m_model(model), m_from(from), m_to(to)
    {}
    void undo() override { Move(m_to, m_from); }
    void redo() override { Move(m_from, m_to); }

private:
    void Move(int from, int to)
    {
        const TaskInfo record = m_model->Record(from);
        m_model->RemoveRecords(from, 1);
        m_model->InsertRecords(to, {record});
    }
    CTaskTableModel* m_model;
    int m_from;
    int m_to;
};

class SetLabelCommand : public QUndoCommand {
public:
    SetLabelCommand(CTaskTableModel* model, std::string before, std::string after)
        : QUndoCommand(QStringLiteral("Set the processor label to %1").arg(DecodeText(after))), m_model(model),
          m_before(std::move(before)), m_after(std::move(after))
    {}
    void undo() override { m_model->ReplaceLabel(m_before); }
    void redo() override { m_model->ReplaceLabel(m_after); }

private:
    CTaskTableModel* m_model;
    std::string m_before;
    std::string m_after;
};

std::vector<int> SortedUnique(std::vector<int> rows, int count)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }), rows.end());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace

CTaskTableModel::CTaskTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CTaskTableModel::Reset(const std::string& label, const std::list<TaskInfo>& tasks)
{
    beginResetModel();
    m_label = label;
    m_tasks.assign(tasks.begin(), tasks.end());
    endResetModel();
    m_undo.clear();
    m_undo.setClean();
    emit RecordsChanged();
}

int CTaskTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_tasks.size());
}

int CTaskTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QString CTaskTableModel::CellText(const TaskInfo& t, int column) const
{
    switch (column) {
    case ID: return QString::number(t.id);
    case NAME: return DecodeText(t.name);
    case PERIOD: return QString::fromStdString(ShortestNumberText(t.period));
    case DEADLINE: return QString::fromStdString(ShortestNumberText(t.deadline));
    case COMPUTATION: return QString::fromStdString(ShortestNumberText(t.computation));
    case EXTRA: return QString::fromStdString(ShortestNumberText(t.extra));
    case PRIORITY: return QString::number(t.priority);
    default: return QString();
    }
}

QVariant CTaskTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const TaskInfo& t = m_tasks[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return CellText(t, index.column());
    if (role == SORT_ROLE) {
        switch (index.column()) {
        case ID: return t.id;
        case NAME: return DecodeText(t.name);
        case PERIOD: return t.period;
        case DEADLINE: return t.deadline;
        case COMPUTATION: return t.computation;
        case EXTRA: return t.extra;
        case PRIORITY: return t.priority;
        default: return QVariant();
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() != NAME)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

bool CTaskTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    const int row = index.row();
    const TaskInfo& before = m_tasks[static_cast<size_t>(row)];
    const QString text = value.toString();
    if (text == CellText(before, index.column()))
        return true; // nothing changed: no step in the history
    TaskInfo after = before;
    std::string why;
    if (!ConvertTaskField(static_cast<TaskField>(index.column() + 1), text.toUtf8().toStdString(), after, &why)) {
        m_lastRefusal =
            QStringLiteral("%1 \u201c%2\u201d is refused: %3")
                .arg(QString::fromLatin1(COLUMN_TITLES[index.column()]), text, QString::fromStdString(why));
        emit Refused(row, index.column(), m_lastRefusal);
        return false;
    }
    m_lastRefusal.clear();
    m_undo.push(new ReplaceRecordCommand(
        this, row, before, after,
        QStringLiteral("Set %1's %2 to %3")
            .arg(DecodeText(before.name), QString::fromLatin1(COLUMN_TITLES[index.column()]).toLower(), text)));
    return true;
}

QVariant CTaskTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1; // the record's place in the file, whatever the view's order
    return section >= 0 && section < COLUMN_COUNT ? QString::fromLatin1(COLUMN_TITLES[section]) : QVariant();
}

Qt::ItemFlags CTaskTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? QAbstractTableModel::flags(index) | Qt::ItemIsEditable : Qt::NoItemFlags;
}

bool CTaskTableModel::SetLabel(const QString& text)
{
    const std::string label = text.toUtf8().toStdString();
    if (label == m_label)
        return true;
    TaskInfo scratch;
    std::string why;
    if (!ConvertTaskField(TaskField::Name, label, scratch, &why)) {
        m_lastRefusal =
            QStringLiteral("The processor label \u201c%1\u201d is refused: %2")
                .arg(text, QString::fromStdString(why).replace(QLatin1String("a name"), QLatin1String("a label")));
        emit Refused(-1, -1, m_lastRefusal);
        return false;
    }
    m_undo.push(new SetLabelCommand(this, m_label, label));
    return true;
}

void CTaskTableModel::AddRecord(int row)
{
    if (row < 0 || row > rowCount())
        row = rowCount();
    TaskInfo t;
    int id = 0;
    for (const TaskInfo& other : m_tasks)
        id = std::max(id, other.id);
    t.id = id + 1;
    t.name = "Task" + std::to_string(t.id);
    t.period = 10;
    t.computation = 1;
    t.priority = 1;
    m_undo.push(new InsertRecordsCommand(this, row, {t}, QStringLiteral("Add %1").arg(DecodeText(t.name))));
}

void CTaskTableModel::DuplicateRecords(std::vector<int> rows)
{
    rows = SortedUnique(std::move(rows), rowCount());
    if (rows.empty())
        return;
    std::vector<TaskInfo> copies;
    for (const int row : rows)
        copies.push_back(m_tasks[static_cast<size_t>(row)]);
    const QString text = rows.size() == 1 ? QStringLiteral("Duplicate %1").arg(DecodeText(copies.front().name))
                                          : QStringLiteral("Duplicate %1 tasks").arg(rows.size());
    m_undo.push(new InsertRecordsCommand(this, rows.back() + 1, std::move(copies), text));
}

void CTaskTableModel::DeleteRecords(std::vector<int> rows)
{
    rows = SortedUnique(std::move(rows), rowCount());
    if (rows.empty())
        return;
    const QString text = rows.size() == 1
        ? QStringLiteral("Delete %1").arg(DecodeText(m_tasks[static_cast<size_t>(rows.front())].name))
        : QStringLiteral("Delete %1 tasks").arg(rows.size());
    m_undo.push(new RemoveRecordsCommand(this, std::move(rows), text));
}

void CTaskTableModel::MoveRecord(int row, int to)
{
    if (row < 0 || row >= rowCount() || to < 0 || to >= rowCount() || row == to)
        return;
    m_undo.push(new MoveRecordCommand(
        this, row, to,
        QStringLiteral("Move %1 to place %2").arg(DecodeText(m_tasks[static_cast<size_t>(row)].name)).arg(to + 1)));
}

void CTaskTableModel::ReplaceRecord(int row, const TaskInfo& record)
{
    m_tasks[static_cast<size_t>(row)] = record;
    emit dataChanged(index(row, 0), index(row, COLUMN_COUNT - 1));
    emit RecordsChanged();
}

void CTaskTableModel::InsertRecords(int row, const std::vector<TaskInfo>& records)
{
    beginInsertRows(QModelIndex(), row, row + static_cast<int>(records.size()) - 1);
    m_tasks.insert(m_tasks.begin() + row, records.begin(), records.end());
    endInsertRows();
    emit RecordsChanged();
}

void CTaskTableModel::RemoveRecords(int row, int count)
{
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_tasks.erase(m_tasks.begin() + row, m_tasks.begin() + row + count);
    endRemoveRows();
    emit RecordsChanged();
}

void CTaskTableModel::ReplaceLabel(const std::string& label)
{
    m_label = label;
    emit RecordsChanged();
}
