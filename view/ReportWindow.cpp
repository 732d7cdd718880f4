#include "view/ReportWindow.h"

#include "model/CancelToken.h"
#include "platform/TextCodec.h"
#include "view/ChronalisWnd.h"
#include "view/ViewCentre.h"
#include "view/WindowGeometry.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

// What the analysis thread and the window share: the window keeps it alive
// until it has joined the thread.
struct ReportAnalysisRun {
    std::vector<RtaTask> tasks;
    std::vector<RtaResult> results;
    CancelToken cancel;
    std::atomic<int> done{0};
    std::atomic<bool> finished{false};
};

namespace {

// The channels of the processor shown, and whether it was scheduled.
struct ShownProcessor {
    std::vector<const CTaskChannel*> channels;
    double horizon = 0.0;
    bool scheduled = false;
};

ShownProcessor ShownProcessorOf(const ChronalisWnd& wnd)
{
    ShownProcessor shown;
    const CScheduleChart& chart = wnd.m_Chart;
    const int p = chart.m_nCurPlot;
    shown.scheduled = p >= 0 && p < ChronalisWnd::MAX_PROCESSORS && wnd.m_bScheduled[p];
    if (shown.scheduled) {
        for (int i = 0; i < chart.GetTaskCount(p); ++i)
            shown.channels.push_back(chart.m_TaskScreens.GetAt(p, i));
        shown.horizon = chart.m_DataScale[p].xmax;
    }
    return shown;
}

bool SameAnalysisTasks(const std::vector<RtaTask>& a, const std::vector<RtaTask>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (!(a[k].period == b[k].period && a[k].computation == b[k].computation)
            && !(std::isnan(a[k].period) && std::isnan(b[k].period)))
            return false;
    return true;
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
    m_pStatus = new QLabel(this);
    m_pStatus->setTextFormat(Qt::PlainText);
    m_pStatus->setWordWrap(true);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("analysisProgress"));
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_pPoll = new QTimer(this);
    m_pPoll->setInterval(30);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_pProgress, 1);
    progressRow->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(progressRow);
    layout->addWidget(m_pTable, 1);
    layout->addWidget(m_pStatus);
    layout->addWidget(m_pNotes);
    m_pProgress->hide();
    m_pCancel->hide();
    resize(900, 360);
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { ShowWorstJob(m_pTable->item(row, 0)->data(Qt::DisplayRole).toInt()); });
    connect(m_pCancel, &QPushButton::clicked, this, [this] {
        if (m_run)
            m_run->cancel.RequestStop();
    });
    connect(m_pPoll, &QTimer::timeout, this, &CReportWindow::PollAnalysis);
    new CWindowGeometry(this, QStringLiteral("report")); // where the user left it last time
    Refresh();
}

CReportWindow::~CReportWindow()
{
    StopAnalysis();
}

bool CReportWindow::IsAnalysing() const
{
    return m_run != nullptr;
}

void CReportWindow::StopAnalysis()
{
    if (!m_run)
        return;
    m_run->cancel.RequestStop();
    if (m_thread.joinable())
        m_thread.join();
    m_run.reset();
    m_pPoll->stop();
}

void CReportWindow::Refresh()
{
    StopAnalysis();
    auto run = std::make_shared<ReportAnalysisRun>();
    run->tasks = AnalysisTasks(ShownProcessorOf(*m_pWnd).channels);
    m_run = run;
    m_thread = std::thread([run] {
        run->results = AnalyseResponseTimes(run->tasks, &run->cancel, &run->done);
        run->finished.store(true, std::memory_order_release);
    });
    QElapsedTimer waited;
    waited.start();
    while (!run->finished.load(std::memory_order_acquire) && waited.elapsed() < m_inlineWait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (run->finished.load(std::memory_order_acquire)) {
        FinishAnalysis();
        return;
    }
    m_pProgress->setRange(0, static_cast<int>(run->tasks.size()));
    m_pProgress->setValue(run->done.load(std::memory_order_relaxed));
    m_pProgress->setFormat(QStringLiteral("Analysing task %v of %m"));
    m_pProgress->show();
    m_pCancel->show();
    m_pPoll->start();
}

void CReportWindow::PollAnalysis()
{
    if (!m_run)
        return;
    if (m_run->finished.load(std::memory_order_acquire)) {
        FinishAnalysis();
        return;
    }
    m_pProgress->setValue(m_run->done.load(std::memory_order_relaxed));
}

void CReportWindow::FinishAnalysis()
{
    m_pPoll->stop();
    if (m_thread.joinable())
        m_thread.join();
    const std::shared_ptr<ReportAnalysisRun> run = std::move(m_run);
    m_run.reset();
    m_pProgress->hide();
    m_pCancel->hide();
    const ShownProcessor shown = ShownProcessorOf(*m_pWnd);
    // The schedule changed while the analysis ran: analyse what is shown now.
    if (!SameAnalysisTasks(AnalysisTasks(shown.channels), run->tasks)) {
        Refresh();
        return;
    }
    m_report = BuildScheduleReport(shown.channels, shown.horizon, shown.scheduled, run->results);
    FillTable();
}

void CReportWindow::FillTable()
{
    const ScheduleReport& report = m_report;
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
                                     new QTableWidgetItem(DecodeText(r.name)),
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

    QString status;
    if (!report.rows.empty()) {
        status = QStringLiteral("Response-time analysis: ") + QString::fromStdString(AnalysisSentence(report));
        if (CountAnalysis(report).budget > 0)
            status += QStringLiteral("\nThe analysis stopped at its work budget of %1 steps for the whole set.")
                          .arg(static_cast<double>(RTA_TOTAL_WORK), 0, 'g', 3);
    }
    m_pStatus->setText(status);
    m_pStatus->setVisible(!status.isEmpty());

    const std::vector<std::string> notes = ReportDisagreements(report);
    QString text = QStringLiteral("Where the chart and the analysis differ:");
    for (const std::string& note : notes)
        text += QStringLiteral("\n- ") + DecodeText(note);
    m_pNotes->setText(notes.empty() ? QString() : text);
    m_pNotes->setVisible(!notes.empty());
}

bool CReportWindow::ShowWorstJob(int rank)
{
    const ScheduleReport& report = m_report;
    if (rank < 0 || rank >= static_cast<int>(report.rows.size()) || report.rows[rank].worstJob < 0)
        return false;
    const TaskReportRow& r = report.rows[rank];
    // The middle of the job, from its release to its completion.
    return CentreViewOn(*m_pWnd, true, r.worstJobRelease + r.worstResponse / 2, rank);
}

CReportKey::CReportKey(ChronalisWnd* wnd) : QObject(wnd), m_pWnd(wnd)
{
    // The shortcut serves the whole window, whichever control has the
    // focus; the filter takes the key when it is sent to the plot window.
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F2), wnd);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &CReportKey::Open);
    wnd->installEventFilter(this);
}

bool CReportKey::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_pWnd || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F2 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    Open();
    return true;
}

void CReportKey::Open()
{
    if (!m_pWindow)
        m_pWindow = new CReportWindow(m_pWnd);
    else
        m_pWindow->Refresh();
    m_pWindow->show();
    m_pWindow->raise();
}
