// The schedule report counts what the chart shows: its releases, the
// completion pass's completions, and exactly the missed-deadline marks the
// chart draws; its notes say why the chart's worst response falls short of
// the analysis.
#include "model/ScheduleReport.h"
#include "chart/ChartPainter.h"

#include "CaseName.h"
#include "ChartTestSupport.h"
#include "RecordingUi.h"
#include "differential/TaskSetGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

std::vector<const CTaskChannel*> ChannelsOf(const CScheduleChart& chart)
{
    std::vector<const CTaskChannel*> channels;
    for (int i = 0; i < chart.GetTaskCount(0); ++i)
        channels.push_back(chart.m_TaskScreens.GetAt(0, i));
    return channels;
}

// The red diamonds of missed deadlines the whole page draws.
int RedDiamonds(CScheduleChart& chart)
{
    CRecordingDC dc(CSize(3000, 2200));
    RenderChartPage(chart, dc, 1000, 1);
    int count = 0;
    for (const DrawCall& c : dc.m_calls)
        if (c.kind == DrawCall::Polygon && c.points.size() == 4 && c.brush.color == RGB(200, 0, 0))
            ++count;
    return count;
}

std::vector<double> TimesOf(const CTaskChannel& c, int kind, double upTo)
{
    std::vector<double> times;
    for (int e = 0; e < c.GetEventCount(); ++e)
        if (c.GetEvent(e).kind == kind && c.GetEvent(e).time <= upTo)
            times.push_back(c.GetEvent(e).time);
    return times;
}

} // namespace

TEST(ScheduleReport, ExampleTaskSetWorkedByHand)
{
    RecordingUi ui;
    CScheduleChart chart;
    const struct {
        const char* name;
        double period, deadline, computation;
        int priority;
    } tasks[] = {
        {"Sensor", 5, 0, 1, 4}, {"Control", 8, 0, 2, 3}, {"Logger", 10, 0, 3, 2}, {"Telemetry", 20, 12, 5, 1}};
    for (const auto& t : tasks)
        chart.AddTask(0, t.name, t.priority, t.period, t.deadline, t.computation, 0.0);
    ASSERT_TRUE(chart.m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD));
    ASSERT_TRUE(chart.Schedule(0, 0.0));
    const ScheduleReport report = BuildScheduleReport(ChannelsOf(chart), chart.m_DataScale[0].xmax, true);

    // Horizon 20. Telemetry's first job runs 7-8, 14-15, 18-20 and 24-25:
    // its deadline 12 is missed; its second job, released at 20, waits for
    // it and runs 25-30.
    struct Expected {
        int jobs, completed, missed;
        double best, worst, wcrt;
        bool schedulable;
    };
    const Expected expected[] = {
        {5, 5, 0, 1, 1, 1, true}, {3, 3, 0, 2, 3, 3, true}, {3, 3, 0, 4, 7, 7, true}, {2, 2, 1, 10, 25, 28, false}};
    ASSERT_EQ(report.rows.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(report.rows[i].name);
        const TaskReportRow& row = report.rows[i];
        EXPECT_EQ(row.rank, i);
        EXPECT_EQ(row.jobs, expected[i].jobs);
        EXPECT_EQ(row.completed, expected[i].completed);
        EXPECT_EQ(row.missed, expected[i].missed);
        ASSERT_TRUE(row.hasResponse);
        EXPECT_DOUBLE_EQ(row.bestResponse, expected[i].best);
        EXPECT_DOUBLE_EQ(row.worstResponse, expected[i].worst);
        ASSERT_EQ(row.analysis.outcome, RtaOutcome::Bounded);
        EXPECT_DOUBLE_EQ(row.analysis.wcrt, expected[i].wcrt);
        EXPECT_EQ(IsSchedulable(row), expected[i].schedulable);
    }
    EXPECT_EQ(report.rows[1].deadline, 8); // 0 was replaced by the period
    EXPECT_EQ(report.missedTotal, 1);
    EXPECT_EQ(RedDiamonds(chart), 1);

    // The last jobs of Sensor, Logger and Telemetry complete past the
    // horizon 20, and the chart's worst response of Telemetry is below 28:
    // the jobs of Control at 24 and Sensor at 25 are beyond the chart.
    const std::vector<std::string> notes = ReportDisagreements(report);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].rfind("Sensor: 1 job(s) complete after the horizon 20 (the first at 21)", 0), 0u) << notes[0];
    EXPECT_EQ(notes[1].rfind("Logger: 1 job(s) complete after the horizon 20 (the first at 24)", 0), 0u) << notes[1];
    EXPECT_EQ(notes[2].rfind("Telemetry: 2 job(s) complete after the horizon 20 (the first at 25)", 0), 0u)
        << notes[2];
    EXPECT_EQ(
        notes[3].rfind("Telemetry: the worst response in the chart, 25, is below the analysed worst case 28", 0), 0u)
        << notes[3];
}

TEST(ScheduleReport, UnscheduledProcessorHasOnlyTheAnalysis)
{
    RecordingUi ui;
    CScheduleChart chart;
    chart.AddTask(0, "A", 0, 10, 0, 2, 0.0);
    const ScheduleReport report = BuildScheduleReport(ChannelsOf(chart), 0.0, false);
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].jobs, 0);
    EXPECT_FALSE(report.rows[0].hasResponse);
    EXPECT_DOUBLE_EQ(report.rows[0].analysis.wcrt, 2);
    EXPECT_TRUE(ReportDisagreements(report).empty());
}

// On generated sets the counts come from the chart's own events and marks.
TEST(ScheduleReport, CountsAgreeWithEventsAndMarksOnGeneratedSets)
{
    RecordingUi ui;
    TaskSetGenerator generator(4711);
    const TaskSetFamily families[] = {TaskSetFamily::IntegerPeriods, TaskSetFamily::FractionalPeriods,
                                      TaskSetFamily::OddDeadlines,   TaskSetFamily::Overload,
                                      TaskSetFamily::LongJobs,       TaskSetFamily::Mixed};
    int scheduledSets = 0, missedSeen = 0;
    for (int round = 0; round < 10; ++round) {
        for (TaskSetFamily family : families) {
            const GeneratedTaskSet set = generator.Next(family);
            SCOPED_TRACE(set.Describe());
            CScheduleChart chart;
            for (const GeneratedTask& t : set.tasks)
                chart.AddTask(0, "T", t.priority, t.period, t.deadline, t.computation, t.start);
            if (!chart.m_TaskScreens.Sort(0, set.policy) || !chart.Schedule(0, 0.0))
                continue;
            ++scheduledSets;
            const double H = chart.m_DataScale[0].xmax;
            const ScheduleReport report = BuildScheduleReport(ChannelsOf(chart), H, true);
            for (const TaskReportRow& row : report.rows) {
                const CTaskChannel& c = *chart.m_TaskScreens.GetAt(0, row.rank);
                const std::vector<double> releases = TimesOf(c, RELEASE, H);
                const std::vector<double> completes = TimesOf(c, COMPLETE, INFINITY);
                EXPECT_EQ(row.jobs, static_cast<int>(releases.size()));
                EXPECT_EQ(row.completed, static_cast<int>(completes.size()));
                // Without an overflowing job the k-th completion in the list
                // is that of the k-th job.
                if (c.m_start != 0 || row.completed != static_cast<int>(c.JobCompletions().size()))
                    continue;
                const size_t n = std::min(releases.size(), completes.size());
                if (n == 0)
                    continue;
                double best = INFINITY, worst = -INFINITY;
                for (size_t k = 0; k < n; ++k) {
                    best = std::min(best, completes[k] - releases[k]);
                    worst = std::max(worst, completes[k] - releases[k]);
                }
                EXPECT_EQ(row.bestResponse, best);
                EXPECT_EQ(row.worstResponse, worst);
            }
            EXPECT_EQ(report.missedTotal, RedDiamonds(chart));
            missedSeen += report.missedTotal;
        }
    }
    EXPECT_GT(scheduledSets, 30);
    EXPECT_GT(missedSeen, 0);
}

namespace {

struct NoteTask {
    const char* name;
    double period, computation;
};

struct CauseCase {
    const char* what;
    std::vector<NoteTask> tasks; // by period, highest priority first
    const char* task;            // whose worst response is looked at
    const char* note;            // the note on it, "" for none
};

void PrintTo(const CauseCase& c, std::ostream* os)
{
    *os << c.what;
}

// The notes on the worst response of one task.
std::vector<std::string> WorstResponseNotes(const std::vector<std::string>& notes, const std::string& task)
{
    std::vector<std::string> found;
    for (const std::string& note : notes)
        if (note.rfind(task + ": the worst response in the chart", 0) == 0)
            found.push_back(note);
    return found;
}

} // namespace

class ReportCauseTable : public ::testing::TestWithParam<CauseCase> {};

// In each set the higher tasks finish every job within their period, so what
// the chart shows does not depend on how a task's own jobs follow each other.
TEST_P(ReportCauseTable, NoteNamesWhyTheChartIsBelowTheAnalysis)
{
    const CauseCase& c = GetParam();
    RecordingUi ui;
    CScheduleChart chart;
    for (const NoteTask& t : c.tasks)
        chart.AddTask(0, t.name, 0, t.period, 0, t.computation, 0.0);
    ASSERT_TRUE(chart.m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD));
    ASSERT_TRUE(chart.Schedule(0, 0.0));
    const ScheduleReport report = BuildScheduleReport(ChannelsOf(chart), chart.m_DataScale[0].xmax, true);
    const std::vector<std::string> notes = WorstResponseNotes(ReportDisagreements(report), c.task);
    if (std::string(c.note).empty()) {
        EXPECT_TRUE(notes.empty()) << ::testing::PrintToString(notes);
    } else {
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], c.note);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportCauseTable,
    ::testing::Values(
        // Telemetry's first job completes at 25 in the chart; the jobs of
        // Control at 24 and Sensor at 25 would have delayed it to 28.
        CauseCase{"example completes past the horizon",
                  {{"Sensor", 5, 1}, {"Control", 8, 2}, {"Logger", 10, 3}, {"Telemetry", 20, 5}},
                  "Telemetry",
                  "Telemetry: the worst response in the chart, 25, is below the analysed worst case 28 (job 0 of "
                  "the busy period, released at 0): the chart completes that job at 25, after the horizon 20, "
                  "without the higher-priority jobs released after the horizon, so the chart's response of that "
                  "job is a lower bound."},
        // C's first job ends at 13 in the chart; A's job at 12 is missing.
        CauseCase{"short set completes past the horizon",
                  {{"A", 2, 1}, {"B", 9, 2}, {"C", 11, 3}},
                  "C",
                  "C: the worst response in the chart, 13, is below the analysed worst case 14 (job 0 of the busy "
                  "period, released at 0): the chart completes that job at 13, after the horizon 11, without the "
                  "higher-priority jobs released after the horizon, so the chart's response of that job is a "
                  "lower bound."},
        // B's job at 9 completes at 12, past the horizon, and still in full:
        // nothing of higher priority comes after 11 before it ends.
        CauseCase{"late completion that is exact", {{"A", 2, 1}, {"B", 9, 2}, {"C", 11, 3}}, "B", ""},
        // C's busy period holds five jobs; the third, at 26, responds in 15.
        CauseCase{"worst job released past the horizon",
                  {{"A", 3, 1}, {"B", 7, 3}, {"C", 13, 3}},
                  "C",
                  "C: the worst response in the chart, 14, is below the analysed worst case 15 (job 2 of the busy "
                  "period, released at 26): that job is released after the horizon 13, so the chart does not "
                  "hold it."},
        CauseCase{"fourth job of the busy period",
                  {{"A", 4, 1}, {"B", 7, 2}, {"C", 13, 6}},
                  "C",
                  "C: the worst response in the chart, 14, is below the analysed worst case 15 (job 3 of the busy "
                  "period, released at 39): that job is released after the horizon 13, so the chart does not "
                  "hold it."}),
    [](const auto& info) { return CaseName(info.index, info.param.what); });

// Where the chart holds the analysis's worst job and completes it within the
// horizon, or gives it no completion, no cause is guessed.
TEST(ScheduleReport, NoCauseNamedWhereTheDataShowsNone)
{
    ScheduleReport report;
    report.scheduled = true;
    report.horizon = 20;
    TaskReportRow row;
    row.name = "T";
    row.period = 20;
    row.deadline = 20;
    row.jobs = row.completed = 2;
    row.hasResponse = true;
    row.worstResponse = 9;
    row.worstJobRelease = 0;
    row.worstJobCompletion = 9;
    row.analysis.outcome = RtaOutcome::Bounded;
    row.analysis.wcrt = 12;
    row.analysis.worstJob = 1;
    row.analysedJobInChart = true;
    for (double completion : {18.0, double(NAN)}) {
        row.analysedJobCompletion = completion;
        report.rows = {row};
        const std::vector<std::string> notes = WorstResponseNotes(ReportDisagreements(report), "T");
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0],
                  "T: the worst response in the chart, 9, is below the analysed worst case 12 (job 1 of "
                  "the busy period, released at 20).");
    }
}
