// F2 in the plot window: a non-modal window with the per-task report of the
// processor shown (sortable columns) and, below it, the notes on where the
// chart and the analysis differ. Double-clicking a row centres the chart on
// that task's job with the worst response. The response-time analysis runs
// on a thread of its own, with a progress bar and Cancel in the window, so a
// large set never holds up the user interface.
#pragma once

#include "model/ScheduleReport.h"

#include <QDialog>
#include <QObject>

#include <memory>
#include <thread>

class ChronalisWnd;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;
struct ReportAnalysisRun;

class CReportWindow : public QDialog {
    Q_OBJECT
public:
    explicit CReportWindow(ChronalisWnd* wnd);
    ~CReportWindow() override;
    // Analyses the window's schedule as it is now and fills the table when
    // done: at once when the analysis ends within InlineWait() milliseconds,
    // otherwise from the event loop, with the progress shown meanwhile.
    void Refresh();
    bool IsAnalysing() const;
    QProgressBar* Progress() const { return m_pProgress; }
    QPushButton* CancelButton() const { return m_pCancel; }
    // The analysis's summary line, with the causes of unknown outcomes.
    QLabel* Status() const { return m_pStatus; }
    int InlineWait() const { return m_inlineWait; }
    void SetInlineWait(int milliseconds) { m_inlineWait = milliseconds; }
    QTableWidget* Table() const { return m_pTable; }
    // The notes as --report's text prints them; hidden when there are none.
    QLabel* Notes() const { return m_pNotes; }
    // Centres the chart on the worst job of the report's row (channel index).
    bool ShowWorstJob(int rank);

private:
    void PollAnalysis();
    void FinishAnalysis();
    void StopAnalysis();
    void FillTable();

    ChronalisWnd* m_pWnd;
    QTableWidget* m_pTable;
    QLabel* m_pNotes;
    QLabel* m_pStatus;
    QProgressBar* m_pProgress;
    QPushButton* m_pCancel;
    QTimer* m_pPoll;
    // Short enough not to be felt, long enough that a small set shows its
    // table without a flash of the progress bar.
    int m_inlineWait = 50;
    std::shared_ptr<ReportAnalysisRun> m_run;
    std::thread m_thread;
    ScheduleReport m_report;
};

// Opens (or raises) the report window on F2, wherever the keyboard is in
// the plot window's window; a child of the plot window.
class CReportKey : public QObject {
    Q_OBJECT
public:
    explicit CReportKey(ChronalisWnd* wnd);
    CReportWindow* Window() const { return m_pWindow; }
    // Opens the window, or analyses again and raises the one open.
    void Open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ChronalisWnd* m_pWnd;
    CReportWindow* m_pWindow = nullptr;
};
