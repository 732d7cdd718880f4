// Marks in the report window (F2) the tasks whose analysis an edit changed:
// the cells of the name and of each changed figure get a colour of their
// own and a tooltip that says by how much, against the file as saved. The
// marks follow the window's table each time it is filled again.
#pragma once

#include "model/ReportChanges.h"

#include <QObject>
#include <QPointer>

#include <vector>

class CReportWindow;
class QTableWidget;

class CReportChangeMarks : public QObject {
    Q_OBJECT
public:
    explicit CReportChangeMarks(QObject* parent = nullptr);
    // Marks report's table with changes, now and after each new fill; a null
    // report (none open) is left for the next call.
    void Show(CReportWindow* report, const std::vector<TaskChange>& changes);
    // Marks the report window of wnd also when it is opened later (F2).
    void Follow(QWidget* wnd);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();

    QPointer<QTableWidget> m_pTable;
    QPointer<QWidget> m_pFollowed;
    std::vector<TaskChange> m_changes;
    bool m_bApplying = false;
    bool m_bQueued = false;
};
