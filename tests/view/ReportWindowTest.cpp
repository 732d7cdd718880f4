// F2: the report window with the per-task table and the notes on where the
// chart and the analysis differ; a double-click on a row centres the chart
// on that task's job with the worst response.
#include "WindowTestSupport.h"

#include "view/ReportWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>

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
