// The report's rules at their exact edges, on rows made by hand: a worst case
// equal to the deadline is schedulable, and the chart and the analysis
// agreeing within the tolerance is no disagreement.
#include "CaseName.h"
#include "model/ScheduleReport.h"

#include <gtest/gtest.h>

namespace {

TaskReportRow BoundedRow(double deadline, double wcrt)
{
    TaskReportRow row;
    row.name = "T";
    row.period = 10;
    row.deadline = deadline;
    row.analysis.outcome = RtaOutcome::Bounded;
    row.analysis.unknownCause = RtaUnknownCause::None;
    row.analysis.wcrt = wcrt;
    return row;
}

struct DeadlineEdge {
    const char* name;
    double wcrt;
    bool schedulable;
};

class SchedulableEdge : public ::testing::TestWithParam<DeadlineEdge> {};

TEST_P(SchedulableEdge, AgainstADeadlineOfEight)
{
    const TaskReportRow row = BoundedRow(8, GetParam().wcrt);
    EXPECT_EQ(IsSchedulable(row), GetParam().schedulable);
    EXPECT_STREQ(SchedulableText(row), GetParam().schedulable ? "yes" : "no");
}

INSTANTIATE_TEST_SUITE_P(
    Edges, SchedulableEdge,
    ::testing::Values(DeadlineEdge{"Equal", 8, true}, DeadlineEdge{"WithinTheTolerance", 8 + 0.5e-5, true},
                      DeadlineEdge{"PastTheTolerance", 8 + 2e-5, false}, DeadlineEdge{"Below", 7.5, true}),
    [](const ::testing::TestParamInfo<DeadlineEdge>& info) { return CaseName(info.index, info.param.name); });

struct ChartEdge {
    const char* name;
    double chartWorst; // against an analysed worst case of 6
    const char* note;  // the start of the note expected, or "" for none
};

class BelowTheAnalysisEdge : public ::testing::TestWithParam<ChartEdge> {};

TEST_P(BelowTheAnalysisEdge, NoteOnlyPastTheTolerance)
{
    ScheduleReport report;
    report.scheduled = true;
    report.horizon = 100;
    TaskReportRow row = BoundedRow(10, 6);
    row.jobs = row.completed = 1;
    row.hasResponse = true;
    row.bestResponse = row.worstResponse = GetParam().chartWorst;
    row.worstJob = 0;
    row.worstJobRelease = 0;
    row.worstJobCompletion = GetParam().chartWorst;
    row.analysedJobInChart = true;
    row.analysedJobCompletion = GetParam().chartWorst;
    report.rows.push_back(row);
    const std::vector<std::string> notes = ReportDisagreements(report);
    if (*GetParam().note == '\0') {
        EXPECT_TRUE(notes.empty()) << notes.front();
    } else {
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0].rfind(GetParam().note, 0), 0u) << notes[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BelowTheAnalysisEdge,
    ::testing::Values(ChartEdge{"Equal", 6, ""}, ChartEdge{"BelowWithinTheTolerance", 6 - 0.5e-5, ""},
                      ChartEdge{"AboveWithinTheTolerance", 6 + 0.5e-5, ""},
                      ChartEdge{"BelowPastTheTolerance", 6 - 2e-5, "T: the worst response in the chart"},
                      ChartEdge{"AbovePastTheTolerance", 6 + 2e-5, "T: the worst response in the chart"}),
    [](const ::testing::TestParamInfo<ChartEdge>& info) { return CaseName(info.index, info.param.name); });

TEST(ReportCounts, TheThreeOutcomesAreCountedApart)
{
    ScheduleReport report;
    report.rows = {BoundedRow(8, 8), BoundedRow(8, 9), BoundedRow(8, 1), BoundedRow(8, 1)};
    report.rows[2].analysis.outcome = RtaOutcome::Unknown;
    report.rows[2].analysis.unknownCause = RtaUnknownCause::Budget;
    report.rows[3].analysis.outcome = RtaOutcome::Unknown;
    report.rows[3].analysis.unknownCause = RtaUnknownCause::Overflow;
    const AnalysisCounts n = CountAnalysis(report);
    EXPECT_EQ(n.schedulable, 1);
    EXPECT_EQ(n.notSchedulable, 1);
    EXPECT_EQ(n.unknown, 2);
    EXPECT_EQ(n.budget, 1);
    EXPECT_EQ(n.overflow, 1);
    EXPECT_EQ(AnalysisSentence(report),
              "1 of 4 task(s) can miss a deadline, 2 of 4 unknown (1 past the analysis's work budget; 1 with a busy "
              "period longer than the largest number)");
}

} // namespace
