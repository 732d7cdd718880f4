// The task records of the editor as a table: one row per record in file
// order, one column per field of the record. A cell takes only what the
// task-file reader would convert (ConvertTaskField); everything else is
// refused with the reason. Every change is a command on the undo stack, so
// undo and redo follow QUndoStack's rules.
#pragma once

#include "model/TaskFile.h"

#include <QAbstractTableModel>
#include <QString>
#include <QUndoStack>

#include <list>
#include <string>
#include <vector>

class CTaskTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ID, NAME, PERIOD, DEADLINE, COMPUTATION, EXTRA, PRIORITY, COLUMN_COUNT };
    // The role the sorted view orders by: numbers as numbers.
    static constexpr int SORT_ROLE = Qt::UserRole;

    explicit CTaskTableModel(QObject* parent = nullptr);

    // Replaces every record and the label, and forgets the undo history (a
    // file opened or read again).
    void Reset(const std::string& label, const std::list<TaskInfo>& tasks);

    const std::string& Label() const { return m_label; }
    std::list<TaskInfo> Records() const { return std::list<TaskInfo>(m_tasks.begin(), m_tasks.end()); }
    const TaskInfo& Record(int row) const { return m_tasks[static_cast<size_t>(row)]; }
    QUndoStack* UndoStack() { return &m_undo; }
    // The reason the last refused value was refused.
    const QString& LastRefusal() const { return m_lastRefusal; }

    // The edits, each one command on the undo stack. False, with the reason
    // in LastRefusal(), when the value does not convert.
    bool SetLabel(const QString& text);
    void AddRecord(int row); // a new record before row (at the end when row is -1)
    void DuplicateRecords(std::vector<int> rows);
    void DeleteRecords(std::vector<int> rows);
    void MoveRecord(int row, int to);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // What the commands do, also on undo; each announces the change.
    void ReplaceRecord(int row, const TaskInfo& record);
    void InsertRecords(int row, const std::vector<TaskInfo>& records);
    void RemoveRecords(int row, int count);
    void ReplaceLabel(const std::string& label);

signals:
    // The records or the label changed (an edit, an undo, a redo, a reset).
    void RecordsChanged();
    // A value was refused; why says what was given and the reason.
    void Refused(int row, int column, const QString& why);

private:
    QString CellText(const TaskInfo& t, int column) const;

    std::string m_label;
    std::vector<TaskInfo> m_tasks;
    QUndoStack m_undo;
    QString m_lastRefusal;
};
