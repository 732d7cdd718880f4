// F2 in the plot window: a non-modal window with the per-task report of the
// processor shown (sortable columns) and, below it, the notes on where the
// chart and the analysis differ. Double-clicking a row centres the chart on
// that task's job with the worst response.
#pragma once

#include <QDialog>
#include <QObject>

class ChronalisWnd;
class QLabel;
class QTableWidget;

class CReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit CReportWindow(ChronalisWnd* wnd);
    // Fills the table from the window's schedule as it is now.
    void Refresh();
    QTableWidget* Table() const { return m_pTable; }
    // The notes as --report's text prints them; hidden when there are none.
    QLabel* Notes() const { return m_pNotes; }
    // Centres the chart on the worst job of the report's row (channel index).
    bool ShowWorstJob(int rank);

private:
    ChronalisWnd* m_pWnd;
    QTableWidget* m_pTable;
    QLabel* m_pNotes;
};

// Opens (or raises) the report window on F2; a child of the plot window.
class CReportKey : public QObject {
    Q_OBJECT
public:
    explicit CReportKey(ChronalisWnd* wnd);
    CReportWindow* Window() const { return m_pWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ChronalisWnd* m_pWnd;
    CReportWindow* m_pWindow = nullptr;
};
