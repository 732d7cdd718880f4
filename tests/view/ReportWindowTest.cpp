// F2: the report window with the per-task table and the notes on where the
// chart and the analysis differ; a double-click on a row centres the chart
// on that task's job with the worst response.
#include "WindowTestSupport.h"

#include "view/ReportWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <cmath>

namespace {

CReportWindow* OpenReport(ChronalisWnd& wnd)
{
    PressKey(wnd, Qt::Key_F2);
    auto* key = wnd.findChild<CReportKey*>();
    return key ? key->Window() : nullptr;
}

QString Cell(QTableWidget* table, int row, const char* column)
{
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c)->text() == QLatin1String(column))
            return table->item(row, c)->text();
    return QStringLiteral("?");
}

} // namespace

TEST(ReportWindow, F2ShowsTheReportOfTheScheduleWithoutBlocking)
{
    auto wnd = MakeWindow(800, 500, true);
    CReportWindow* report = OpenReport(*wnd);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_FALSE(report->isModal());
    QTableWidget* table = report->Table();
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(Cell(table, 3, "name"), "Telemetry");
    EXPECT_EQ(Cell(table, 3, "missed"), "1");
    EXPECT_EQ(Cell(table, 3, "worst"), "25");
    EXPECT_EQ(Cell(table, 3, "wcrt"), "28");
    EXPECT_EQ(Cell(table, 3, "schedulable"), "no");
    // A second F2 raises the same window.
    EXPECT_EQ(OpenReport(*wnd), report);
}

TEST(ReportWindow, ColumnsSortByTheirNumbers)
{
    auto wnd = MakeWindow(800, 500, true);
    QTableWidget* table = OpenReport(*wnd)->Table();
    int worstColumn = -1;
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c)->text() == QLatin1String("worst"))
            worstColumn = c;
    ASSERT_GE(worstColumn, 0);
    table->sortItems(worstColumn, Qt::DescendingOrder);
    // 25, 7, 3, 1: as numbers, not as text ("7" > "3" > "25" > "1").
    EXPECT_EQ(Cell(table, 0, "name"), "Telemetry");
    EXPECT_EQ(Cell(table, 1, "name"), "Logger");
    EXPECT_EQ(Cell(table, 3, "name"), "Sensor");
}

TEST(ReportWindow, DoubleClickCentresOnTheWorstJob)
{
    auto wnd = MakeWindow(800, 500, true);
    CReportWindow* report = OpenReport(*wnd);
    wnd->SetZoom(3000);
    QTableWidget* table = report->Table();
    emit table->cellDoubleClicked(3, 1);
    // Telemetry's worst job: released at 0, completed at 25; its middle 12.5.
    const CScheduleChart& chart = wnd->m_Chart;
    const double x = wnd->GetLogicalCenter().x * 1000.0 / wnd->m_nZoom;
    EXPECT_NEAR(chart.m_DataScale[0].xmin + (x - chart.m_PlotLeft[0]) * chart.m_DataScale[0].xunit, 12.5, 0.05);
    EXPECT_FALSE(report->ShowWorstJob(4));
}

TEST(ReportWindow, NotesBelowTheTableAsTheToolPrintsThem)
{
    auto wnd = MakeWindow(800, 500, true);
    CReportWindow* report = OpenReport(*wnd);
    ASSERT_NE(report, nullptr);
    QLabel* notes = report->Notes();
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isVisible());
    const QStringList lines = notes->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5) << notes->text().toStdString();
    EXPECT_EQ(lines[0], "Where the chart and the analysis differ:");
    EXPECT_EQ(lines[1],
              "- Sensor: 1 job(s) complete after the horizon 20 (the first at 21); the chart does not show "
              "those completions.");
    EXPECT_EQ(lines[4],
              "- Telemetry: the worst response in the chart, 25, is below the analysed worst case 28 (job 0 "
              "of the busy period, released at 0): the chart completes that job at 25, after the horizon "
              "20, without the higher-priority jobs released after the horizon, so the chart's response "
              "of that job is a lower bound.");
}

TEST(ReportWindow, NoNotesWithoutASchedule)
{
    auto wnd = MakeWindow(800, 500, false);
    CReportWindow* report = OpenReport(*wnd);
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_FALSE(report->Notes()->isVisible());
    EXPECT_TRUE(report->Notes()->text().isEmpty());
}

namespace {

// 1,001 tasks whose analysis runs to its work budget: two heavy tasks of
// periods that do not divide each other leave 9e-5 of each unit of time (the
// light ones take 7e-5 of it), and
// each light task below needs a long busy period to fit in. The processor is
// marked scheduled without its passes, so the window analyses at once.
std::unique_ptr<ChronalisWnd> SlowAnalysisWindow()
{
    auto wnd = MakeWindow(800, 500, false);
    CScheduleChart& chart = wnd->m_Chart;
    chart.AddTask(0, "heavy1", 0, 1, 1, 0.5, 0.0);
    chart.AddTask(0, "heavy2", 0, 1.1, 1.1, 0.5499, 0.0);
    for (int i = 0; i < 999; ++i)
        chart.AddTask(0, ("light" + std::to_string(i)).c_str(), 0, 1000 + i, 1000 + i, 0.0001, 0.0);
    wnd->m_bScheduled[0] = 1;
    wnd->m_Chart.m_nCurPlot = 0;
    return wnd;
}

} // namespace

TEST(ReportWindow, TheEventLoopTurnsWhileALargeSetIsAnalysedAndCancelStopsIt)
{
    auto wnd = SlowAnalysisWindow();
    CReportWindow* report = OpenReport(*wnd);
    ASSERT_NE(report, nullptr);
    // F2 came back with the analysis still running, its progress shown.
    ASSERT_TRUE(report->IsAnalysing());
    EXPECT_TRUE(report->Progress()->isVisible());
    EXPECT_TRUE(report->CancelButton()->isVisible());
    // Timers of the window's event loop fire while it runs.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(0);
    while (ticks < 20 && report->IsAnalysing())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GE(ticks, 20);
    ASSERT_TRUE(report->IsAnalysing()) << "the set must take longer than twenty turns of the loop";
    report->CancelButton()->click();
    while (report->IsAnalysing())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(report->Progress()->isVisible());
    QTableWidget* table = report->Table();
    ASSERT_EQ(table->rowCount(), 1001);
    EXPECT_EQ(Cell(table, 0, "schedulable"), "yes");
    EXPECT_EQ(Cell(table, 1000, "wcrt"), "unknown");
    EXPECT_NE(report->Status()->text().indexOf("not analysed, as asked"), -1)
        << report->Status()->text().toStdString();
}

TEST(ReportWindow, AnAnalysisFinishedFromTheEventLoopFillsTheSameTable)
{
    auto wnd = MakeWindow(800, 500, true);
    CReportWindow* report = OpenReport(*wnd);
    ASSERT_NE(report, nullptr);
    report->SetInlineWait(0);
    report->Refresh();
    while (report->IsAnalysing())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QTableWidget* table = report->Table();
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(Cell(table, 3, "wcrt"), "28");
    const QStringList lines = report->Status()->text().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains("Response-time analysis: 1 of 4 task(s) can miss a deadline"))
        << report->Status()->text().toStdString();
}

TEST(ReportWindow, TheBudgetReachedIsSaid)
{
    auto wnd = SlowAnalysisWindow();
    CReportWindow* report = OpenReport(*wnd);
    ASSERT_NE(report, nullptr);
    while (report->IsAnalysing())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(Cell(report->Table(), 1000, "wcrt"), "unknown");
    EXPECT_NE(report->Status()->text().indexOf("past the analysis's work budget"), -1)
        << report->Status()->text().toStdString();
    EXPECT_NE(report->Status()->text().indexOf("work budget of 4e+08 steps"), -1);
}

// The summary as the text report prints it, the margins in their columns
// and the critical scaling below; a task that can miss stands out.
TEST(ReportWindow, SummaryMarginsAndTheTasksThatCanMiss)
{
    auto wnd = MakeWindow(800, 500, true);
    CReportWindow* report = OpenReport(*wnd);
    ASSERT_NE(report, nullptr);
    while (report->IsAnalysing())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_TRUE(report->HasMargins());
    const QStringList lines = report->Status()->text().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 6) << report->Status()->text().toStdString();
    EXPECT_EQ(lines[0], "Total utilisation: 1");
    EXPECT_EQ(lines[4], "Missed deadlines in the chart (horizon 20): 1");
    EXPECT_TRUE(lines.last().startsWith("Critical scaling factor of the computation times: 0."))
        << lines.last().toStdString();

    QTableWidget* table = report->Table();
    // Sensor: deadline 5, worst case 1.
    EXPECT_EQ(Cell(table, 0, "slack"), "4");
    EXPECT_EQ(Cell(table, 0, "busy period"), "1");
    EXPECT_EQ(Cell(table, 3, "busy period"), "40");
    // Telemetry misses: no computation time keeps it schedulable...
    EXPECT_EQ(Cell(table, 3, "slack"), "-16");
    // ...and above it, only less work would.
    EXPECT_EQ(Cell(table, 0, "C margin"), "none");
    EXPECT_NE(table->item(3, 0)->background(), table->item(0, 0)->background());
    EXPECT_EQ(table->item(3, 0)->background(), table->item(3, 13)->background());
}

TEST(ReportWindow, TheSecondTabListsTheSelectedTasksBusyPeriod)
{
    auto wnd = MakeWindow(800, 500, true);
    CReportWindow* report = OpenReport(*wnd);
    ASSERT_NE(report, nullptr);
    report->Table()->setCurrentCell(3, 1);
    QTableWidget* jobs = report->JobsTable();
    ASSERT_EQ(jobs->rowCount(), 2);
    EXPECT_EQ(Cell(jobs, 0, "completion"), "28");
    EXPECT_EQ(Cell(jobs, 0, "verdict"), "missed");
    // The chart's horizon 20 leaves out the releases that delay it to 28.
    EXPECT_EQ(Cell(jobs, 0, "in the chart"), "25");
    EXPECT_EQ(Cell(jobs, 1, "release"), "20");
    EXPECT_EQ(Cell(jobs, 1, "in the chart"), "30"); // released at the horizon itself
    EXPECT_EQ(report->JobsTitle()->text(),
              "Telemetry: level-i busy period of length 40, 2 job(s); the worst is job 0, released at 0.");

    // A job the chart holds: the chart is centred on the middle of its bars.
    wnd->SetZoom(3000);
    emit jobs->cellDoubleClicked(0, 0);
    const CScheduleChart& chart = wnd->m_Chart;
    const double x = wnd->GetLogicalCenter().x * 1000.0 / wnd->m_nZoom;
    EXPECT_NEAR(chart.m_DataScale[0].xmin + (x - chart.m_PlotLeft[0]) * chart.m_DataScale[0].xunit, 12.5, 0.05);
}

TEST(ReportWindow, AJobBeyondTheHorizonIsReachedOnlyWhenTheUserAgrees)
{
    auto wnd = MakeWindow(800, 500, false);
    wnd->m_Chart.AddTask(0, "A", 2, 70, 0, 26, 0.0);
    wnd->m_Chart.AddTask(0, "B", 1, 100, 118, 62, 0.0);
    ScheduleAndShow(*wnd);
    std::vector<std::pair<double, int>> extended;
    CReportWindow* report = OpenReport(*wnd);
    ASSERT_NE(report, nullptr);
    report->ShowBusyPeriod(1);
    const BusyPeriodJobList& listed = report->ListedJobs();
    ASSERT_EQ(listed.jobs.size(), 7u);
    const int worst = 4; // released at 400, completes at 518
    ASSERT_FALSE(listed.jobs[worst].inChart);

    // Nobody to extend the horizon: nothing is asked.
    int asked = 0;
    bool agree = false;
    report->m_askExtend = [&](const QString& question) {
        ++asked;
        EXPECT_TRUE(question.contains("released at 400, after the chart's horizon 100")) << question.toStdString();
        return agree;
    };
    EXPECT_FALSE(report->ShowListedJob(worst));
    EXPECT_EQ(asked, 0);

    wnd->m_extendToBusyPeriod = [&](double time, int row) { extended.push_back({time, row}); };
    EXPECT_FALSE(report->ShowListedJob(worst));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(extended.empty());
    agree = true;
    EXPECT_TRUE(report->ShowListedJob(worst));
    ASSERT_EQ(extended.size(), 1u);
    EXPECT_EQ(extended[0].first, 459); // the middle of 400 .. 518
    EXPECT_EQ(extended[0].second, 1);
}

TEST(ReportWindow, OpensWideEnoughForEveryColumnWithinTheScreen)
{
    auto wnd = MakeWindow(800, 500, true);
    CReportWindow* report = OpenReport(*wnd);
    ASSERT_NE(report, nullptr);
    QTableWidget* table = report->Table();
    int columns = 0;
    for (int c = 0; c < table->columnCount(); ++c)
        columns += table->columnWidth(c);
    const int screenWidth = report->screen()->availableGeometry().width();
    EXPECT_GE(report->width(), std::min(columns, screenWidth * 9 / 10));
    EXPECT_LE(report->width(), screenWidth);
}
