// The check of a measured trace against the analysis: the computed schedule
// read back through each format gives no violation, and one job's stretch
// lengthened by a tenth gives exactly the violations of that job.
#include "CaseName.h"
#include "ModelTestSupport.h"
#include "TraceTextWriters.h"

#include "model/ScheduleReport.h"
#include "model/ScheduleTrace.h"
#include "model/TraceCheck.h"
#include "model/TraceChrome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The example task set, scheduled by period up to its horizon 20.
class ExampleSchedule {
public:
    // Schedules first and takes the channels afterwards, in rank order, so that index 0 is Sensor
    // with the shortest period. The outcome is kept in a member because gtest's ASSERT cannot be
    // used in a constructor.
    ExampleSchedule()
    {
        AddTasks(
            model,
            {{"Sensor", 5, 0, 1, 4}, {"Control", 8, 0, 2, 3}, {"Logger", 10, 0, 3, 2}, {"Telemetry", 20, 12, 5, 1}});
        scheduled = model.SortAndSchedule(0, SCHEDULE_BY_PERIOD);
        for (int i = 0; i < model.GetTaskCount(0); ++i)
            channels.push_back(&model.Channel(0, i));
        report = model.Report(0);
    }
    ScheduleModel model;
    bool scheduled = false;
    // Points into the model of this same object, so a copied ExampleSchedule would still refer to
    // the channels of the one it was copied from.
    std::vector<const CTaskChannel*> channels;
    ScheduleReport report;
};

enum class WrittenAs { Csv, Chrome, TraceCmd };

const char* WrittenAsName(WrittenAs as)
{
    return as == WrittenAs::Csv ? "csv" : as == WrittenAs::Chrome ? "chrome" : "tracecmd";
}

// The trace written in one format and read back, aligned to the task
// file's milliseconds.
Trace ThroughFormat(const Trace& trace, WrittenAs as)
{
    std::string text;
    TraceClock clock;
    clock.unitExponent = -3;
    switch (as) {
    case WrittenAs::Csv: text = CsvTraceText(trace); break;
    case WrittenAs::Chrome: text = ChromeTraceJson(trace, "CPU0", -3); break;
    case WrittenAs::TraceCmd:
        // The trace is written as starting at 1000 seconds, the way a real clock does not start at
        // zero. In milliseconds that is 1000000, which the offset below takes off again.
        text = TraceCmdText(trace, 1000.0);
        clock.offset = 1000000.0;
        break;
    }
    // The reader gets only the text and finds the format itself, so the round trip also tests that
    // it recognises what was written; AlignTrace then relies on reading.format.
    TraceReading reading = ReadTraceText(text);
    EXPECT_TRUE(reading.Ok()) << reading.error;
    EXPECT_EQ(reading.problemCount, 0) << (reading.problems.empty() ? "" : reading.problems[0].text) << "\n" << text;
    AlignTrace(reading.trace, reading.format, clock);
    return reading.trace;
}

// Lengthens the stretch of the job released at `release` that ends last
// by a tenth, with the job's completion.
void LengthenLastStretch(Trace& trace, const std::string& task, double release)
{
    TraceThread& t = trace.ThreadNamed(task);
    // Looks for the earliest completion at or after the release, which is the job's own as long as
    // no earlier job of the task is still open then. If there is none it stays infinite, no
    // stretch matches, and the failure at the end is reported.
    double completion = INFINITY;
    for (double c : t.completions)
        if (c >= release && c < completion)
            completion = c;
    for (TimeInterval& s : t.stretches) {
        // Exact equality works on times taken straight from the schedule, so the trace has to be
        // lengthened before it goes through a text format.
        if (s.end == completion) {
            // Sensor's stretch 0-1 becomes 0-1.1 and Logger's 11-14 becomes 11-14.3. The end is
            // moved first because the completion below copies it.
            s.end += (s.end - s.start) / 10;
            for (double& c : t.completions)
                if (c == completion)
                    c = s.end;
            return;
        }
    }
    ADD_FAILURE() << "no stretch of " << task << " ends at " << completion;
}

} // namespace

TEST(TraceCheck, ScheduleTraceHoldsEachJobsStretches)
{
    ExampleSchedule s;
    ASSERT_TRUE(s.scheduled);
    const Trace trace = TraceOfSchedule(s.channels, 20);
    const TraceThread* logger = trace.FindThread("Logger");
    ASSERT_NE(logger, nullptr);
    // Worked by hand: Logger runs 3-5 and 6-7, then 11-14, then 21-24.
    std::vector<std::pair<double, double>> stretches;
    for (const TimeInterval& i : logger->stretches)
        stretches.emplace_back(i.start, i.end);
    EXPECT_EQ(stretches, (std::vector<std::pair<double, double>>{{3, 5}, {6, 7}, {11, 14}, {21, 24}}));
    EXPECT_EQ(logger->releases, (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(logger->completions, (std::vector<double>{7, 14, 24}));
    const TraceThread* telemetry = trace.FindThread("Telemetry");
    ASSERT_NE(telemetry, nullptr);
    int misses = 0;
    for (const TraceMark& m : telemetry->marks)
        misses += m.name == "miss" ? 1 : 0;
    // Telemetry's first job has the deadline 12. Up to then Sensor takes 3, Control 4 and Logger
    // 4, which leaves it 1 of the 5 it needs.
    EXPECT_EQ(misses, 1);
}

class TraceCheckThroughFormat : public ::testing::TestWithParam<WrittenAs> {};

TEST_P(TraceCheckThroughFormat, TheComputedScheduleBreaksNothing)
{
    ExampleSchedule s;
    const Trace trace = ThroughFormat(TraceOfSchedule(s.channels, s.report.horizon), GetParam());
    const TraceCheck check = CheckTrace(s.report, s.channels, trace);
    // A missed deadline is no violation in itself: Telemetry misses one in this schedule, and the
    // count is still 0 because the trace is held against the analysis.
    EXPECT_EQ(check.violations, 0);
    // gtest evaluates the streamed part only on failure, so notes[0] is not touched while the list
    // is empty.
    EXPECT_TRUE(check.notes.empty()) << check.notes[0];
    ASSERT_EQ(check.tasks.size(), 4u);
    const TraceTaskCheck& telemetry = check.tasks[3];
    EXPECT_EQ(telemetry.jobs, 2);
    // Near rather than equal, since the times have been through decimal text and a change of unit.
    EXPECT_NEAR(telemetry.worstResponse, 25, 1e-9);
    EXPECT_NEAR(telemetry.worstExecution, 5, 1e-9);
    for (const TraceJob& job : check.jobs) {
        // The rank of a job is the row of its task in the report. Getting the full computation
        // back shows that no stretch was lost or counted twice on the way.
        EXPECT_NEAR(job.execution, s.report.rows[job.rank].computation, 1e-9);
        EXPECT_NEAR(job.jitter, 0, 1e-9);
        EXPECT_GE(job.job, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TraceCheckThroughFormat,
                         ::testing::Values(WrittenAs::Csv, WrittenAs::Chrome, WrittenAs::TraceCmd),
                         [](const ::testing::TestParamInfo<WrittenAs>& info) {
                             return CaseName(info.index, WrittenAsName(info.param));
                         });

// rank and job pick out the one job that must be blamed; violations is the set of flags, joined by
// |, expected on it.
struct LengthenedCase {
    WrittenAs as;
    const char* task;
    double release;
    int rank;
    int job;
    int violations;
};

class TraceCheckLengthened : public ::testing::TestWithParam<LengthenedCase> {};

TEST_P(TraceCheckLengthened, GivesExactlyTheJobsViolations)
{
    const LengthenedCase& c = GetParam();
    ExampleSchedule s;
    Trace trace = TraceOfSchedule(s.channels, s.report.horizon);
    LengthenLastStretch(trace, c.task, c.release);
    const TraceCheck check = CheckTrace(s.report, s.channels, ThroughFormat(trace, c.as));
    // Counts jobs, not flags: Sensor's job breaks two limits and still counts once.
    EXPECT_EQ(check.violations, 1);
    for (const TraceJob& job : check.jobs) {
        // The other jobs must come out with no flag, even those whose stretches the lengthened one
        // now runs into.
        const bool lengthened = job.rank == c.rank && job.job == c.job;
        EXPECT_EQ(job.violations, lengthened ? c.violations : 0)
            << job.rank << " " << job.job << " " << TraceViolationText(job.violations);
    }
}

// Sensor's first job runs 0-1, its response the analysed wcrt 1: longer, it
// breaks both. Logger's second job responds in 4 of its wcrt 7: only its
// execution is over.
INSTANTIATE_TEST_SUITE_P(
    Jobs, TraceCheckLengthened,
    ::testing::Values(
        LengthenedCase{WrittenAs::Csv, "Sensor", 0, 0, 0, EXECUTION_OVER_COMPUTATION | RESPONSE_OVER_WCRT},
        LengthenedCase{WrittenAs::Chrome, "Sensor", 0, 0, 0, EXECUTION_OVER_COMPUTATION | RESPONSE_OVER_WCRT},
        LengthenedCase{WrittenAs::TraceCmd, "Sensor", 0, 0, 0, EXECUTION_OVER_COMPUTATION | RESPONSE_OVER_WCRT},
        LengthenedCase{WrittenAs::Csv, "Logger", 10, 2, 1, EXECUTION_OVER_COMPUTATION},
        LengthenedCase{WrittenAs::Chrome, "Logger", 10, 2, 1, EXECUTION_OVER_COMPUTATION},
        LengthenedCase{WrittenAs::TraceCmd, "Logger", 10, 2, 1, EXECUTION_OVER_COMPUTATION}),
    [](const ::testing::TestParamInfo<LengthenedCase>& info) {
        // The same task appears once per format, so the name takes both to tell the cases apart.
        return CaseName(info.index, std::string(WrittenAsName(info.param.as)) + "_" + info.param.task);
    });

TEST(TraceCheck, EarlyReleaseAndJitterAreMeasured)
{
    ExampleSchedule s;
    Trace trace = TraceOfSchedule(s.channels, s.report.horizon);
    // Sensor's third job released at 9.5 instead of 10, 4.5 after the
    // second where the period allows 5; it still completes at 11, so its
    // response, 1.5, is over the wcrt 1 too.
    TraceThread& sensor = trace.ThreadNamed("Sensor");
    sensor.releases[2] = 9.5;
    const TraceCheck check = CheckTrace(s.report, s.channels, trace);
    EXPECT_EQ(check.violations, 1);
    // Jobs are listed task by task in rank order, so Sensor's three come first and index 2 is its
    // third; the ASSERT confirms it before the values are read.
    const TraceJob& third = check.jobs[2];
    ASSERT_EQ(third.rank, 0);
    EXPECT_EQ(third.job, 2);
    EXPECT_EQ(third.violations, EARLY_RELEASE | RESPONSE_OVER_WCRT);
    // Jitter is measured against the periodic release time and keeps its sign: 9.5 - 10 is -0.5.
    // The job still executes for 1, so there is no execution flag.
    EXPECT_DOUBLE_EQ(third.jitter, -0.5);
    EXPECT_DOUBLE_EQ(third.response, 1.5);
    // The words come in a fixed order, whatever the order in which the flags were joined.
    EXPECT_EQ(TraceViolationText(EARLY_RELEASE | EXECUTION_OVER_COMPUTATION), "execution;release");
}

TEST(TraceCheck, TraceCmdSampleAgainstTheExampleWithAMap)
{
    ExampleSchedule s;
    std::ifstream in(std::string(CHRONALIS_SOURCE_DIR) + "/tests/traces/sched-report.txt");
    std::ostringstream text;
    text << in.rdbuf();
    TraceReading reading = ReadTraceText(text.str());
    ASSERT_TRUE(reading.Ok());
    AlignTrace(reading.trace, reading.format, TraceClock{-3, 5021100.0});
    // Each pair gives the task first and then its thread. Pump is in the map on purpose although
    // the example has no such task.
    const TraceCheck check = CheckTrace(s.report, s.channels, reading.trace,
                                        {{"Sensor", "sensor"}, {"Control", "control"}, {"Pump", "pump"}});
    // Control's second job ran 8-9.5, 9.6-10 and 11-11.4: 2.3 of its 2, and
    // responded in 3.4 where the analysis promises 3.
    EXPECT_EQ(check.violations, 1);
    ASSERT_EQ(check.jobs.size(), 5u);
    // Sensor's three jobs come before Control's two, so index 4 is Control's second.
    const TraceJob& control = check.jobs[4];
    EXPECT_EQ(control.rank, 1);
    EXPECT_EQ(control.job, 1);
    EXPECT_NEAR(control.execution, 2.3, 1e-6);
    EXPECT_NEAR(control.response, 3.4, 1e-6);
    EXPECT_EQ(control.violations, EXECUTION_OVER_COMPUTATION | RESPONSE_OVER_WCRT);
    EXPECT_EQ(check.tasks[1].thread, "control");
    // The mean of Control's two responses, 3.0 and 3.4.
    EXPECT_NEAR(check.tasks[1].meanResponse, 3.2, 1e-6);
    // Logger is not in the map, so its own name is looked for; with no such thread the task is
    // left without one, which gives a note and not a violation.
    EXPECT_TRUE(check.tasks[2].thread.empty());
    // The order counts as well: tasks without a thread, then threads without a task, then map
    // entries that name no task.
    EXPECT_EQ(check.notes,
              (std::vector<std::string>{
                  "Logger: the trace has no thread Logger", "Telemetry: the trace has no thread Telemetry",
                  "1 thread of the trace takes no task's part: kworker/0:1", "--map names no task Pump"}));
}

TEST(TraceCheck, WithoutCompletionsAJobEndsWithItsLastStretch)
{
    ExampleSchedule s;
    Trace trace = TraceOfSchedule(s.channels, s.report.horizon);
    // Logger's jobs each end before its next release.
    trace.ThreadNamed("Logger").completions.clear();
    const TraceCheck check = CheckTrace(s.report, s.channels, trace);
    EXPECT_EQ(check.violations, 0);
    EXPECT_EQ(check.tasks[2].completed, 3);
    // The last stretches end at 7, 14 and 24 for releases at 0, 10 and 20, so the responses are 7,
    // 4 and 4, the same as with the completions present.
    EXPECT_NEAR(check.tasks[2].bestResponse, 4, 1e-9);
    EXPECT_NEAR(check.tasks[2].worstResponse, 7, 1e-9);
}
