// V in the plot window with a trace open: a non-modal window listing every
// measured job that breaks the model (task, job, release, jitter, execution
// against the computation, response against the wcrt, what it breaks), in
// sortable columns, with the trace's notes below. Double-clicking a job
// centres the chart on it.
#pragma once

#include <QDialog>

class CTraceView;
class ChronalisWnd;
class QLabel;
class QTableWidget;

class CTraceViolationsWindow : public QDialog {
    Q_OBJECT
public:
    CTraceViolationsWindow(CTraceView* view, ChronalisWnd* wnd);

    // Lists the violations of the view's check as it is now.
    void Fill();

    QTableWidget* Table() const { return m_pTable; }
    QLabel* Summary() const { return m_pSummary; }

private:
    CTraceView* m_pView;
    QTableWidget* m_pTable = nullptr;
    QLabel* m_pSummary = nullptr;
};
