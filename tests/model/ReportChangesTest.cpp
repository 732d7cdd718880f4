// What an edit changed in the analysis, task by task, against the saved file.
#include "model/ReportChanges.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TaskReportRow AnalysedRow(const char* name, double deadline, double wcrt, bool bounded = true)
{
    TaskReportRow row;
    row.name = name;
    row.deadline = deadline;
    row.analysis.outcome = bounded ? RtaOutcome::Bounded : RtaOutcome::Unknown;
    row.analysis.wcrt = wcrt;
    return row;
}

} // namespace

TEST(ReportChanges, NamesEachChangedFigureWithItsDifference)
{
    ScheduleReport saved;
    saved.rows = {AnalysedRow("Sensor", 5, 1), AnalysedRow("Telemetry", 12, 28)};
    ScheduleReport now;
    now.rows = {AnalysedRow("Sensor", 5, 1), AnalysedRow("Telemetry", 12, 8)};
    const std::vector<TaskChange> changes = CompareReports(saved, now);
    ASSERT_EQ(changes.size(), 1u);
    const TaskChange& c = changes.front();
    EXPECT_EQ(c.name, "Telemetry");
    EXPECT_TRUE(c.wcrtChanged);
    EXPECT_TRUE(c.schedulableChanged);
    EXPECT_TRUE(c.slackChanged);
    EXPECT_EQ(TaskChangeText(c), "Telemetry: wcrt 28 -> 8 (-20), schedulable no -> yes, slack -16 -> 4 (+20)");
}

TEST(ReportChanges, MatchesTasksByNameInOrderAndTellsNewOnes)
{
    ScheduleReport saved;
    saved.rows = {AnalysedRow("A", 10, 2), AnalysedRow("A", 10, 4)};
    ScheduleReport now;
    // Reordered rows of the same figures are no change; a third A is new.
    now.rows = {AnalysedRow("A", 10, 2), AnalysedRow("A", 10, 4), AnalysedRow("A", 10, 9)};
    const std::vector<TaskChange> changes = CompareReports(saved, now);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes.front().added);
    EXPECT_EQ(TaskChangeText(changes.front()), "A: not in the saved file (wcrt 9, schedulable yes)");
}

TEST(ReportChanges, ABoundLostIsAChangeAndTinyDifferencesAreNot)
{
    ScheduleReport saved;
    saved.rows = {AnalysedRow("A", 10, 2), AnalysedRow("B", 10, 3)};
    ScheduleReport now;
    now.rows = {AnalysedRow("A", 10, 0, false), AnalysedRow("B", 10, 3 + 1e-9)};
    const std::vector<TaskChange> changes = CompareReports(saved, now);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.front().name, "A");
    EXPECT_TRUE(std::isnan(changes.front().wcrtAfter));
    EXPECT_EQ(TaskChangeText(changes.front()), "A: wcrt 2 -> none, schedulable yes -> unknown, slack 8 -> none");
}
