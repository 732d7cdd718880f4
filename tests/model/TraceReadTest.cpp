// Reading measured traces: the three formats told by their content, the
// sample files of each, and every malformed line named by its number.
#include "CaseName.h"

#include "model/Trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string ReadSample(const std::string& name)
{
    std::ifstream in(std::string(CHRONALIS_SOURCE_DIR) + "/tests/traces/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::pair<double, double>> PairsOf(const std::vector<TimeInterval>& stretches)
{
    std::vector<std::pair<double, double>> pairs;
    for (const TimeInterval& s : stretches)
        pairs.emplace_back(s.start, s.end);
    return pairs;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], 1e-6) << k;
}

void ExpectStretchesNear(const std::vector<TimeInterval>& actual,
                         const std::vector<std::pair<double, double>>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < actual.size(); ++k) {
        EXPECT_NEAR(actual[k].start, expected[k].first, 1e-6) << k;
        EXPECT_NEAR(actual[k].end, expected[k].second, 1e-6) << k;
    }
}

} // namespace

TEST(TraceRead, TraceCmdSampleGivesSwitchesAndWakeups)
{
    TraceReading r = ReadTraceText(ReadSample("sched-report.txt"));
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.format, TraceFormat::TraceCmd);
    EXPECT_EQ(r.problemCount, 0) << (r.problems.empty() ? "" : r.problems[0].text);
    // sched_waking and sched_stat_runtime are counted, not used.
    EXPECT_EQ(r.ignoredEvents, 2);
    TraceClock clock;
    clock.unitExponent = -3; // the task file counts milliseconds
    clock.offset = 5021100.0;
    AlignTrace(r.trace, r.format, clock);
    const TraceThread* sensor = r.trace.FindThread("sensor");
    const TraceThread* control = r.trace.FindThread("control");
    ASSERT_TRUE(sensor && control);
    ExpectNear(sensor->releases, {0, 5, 10});
    ExpectStretchesNear(sensor->stretches, {{0, 1}, {5, 6}, {10, 11}});
    ExpectNear(sensor->completions, {1, 6, 11});
    ExpectNear(control->releases, {0, 8});
    // Left in state R+ the thread was preempted; in S its job was done.
    ExpectStretchesNear(control->stretches, {{1, 3}, {8, 9.5}, {9.6, 10}, {11, 11.4}});
    ExpectNear(control->completions, {3, 11.4});
    ASSERT_NE(r.trace.FindThread("kworker/0:1"), nullptr);
    EXPECT_EQ(r.trace.FindThread("swapper/0"), nullptr) << "the idle task is no thread";
}

TEST(TraceRead, ChromeSampleGivesSlicesByThreadName)
{
    TraceReading r = ReadTraceText(ReadSample("chrome-sample.json"));
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.format, TraceFormat::Chrome);
    EXPECT_EQ(r.problemCount, 0) << (r.problems.empty() ? "" : r.problems[0].text);
    EXPECT_EQ(r.ignoredEvents, 1); // the counter
    TraceClock clock;
    clock.unitExponent = -3;
    AlignTrace(r.trace, r.format, clock);
    const TraceThread* sensor = r.trace.FindThread("Sensor");
    const TraceThread* control = r.trace.FindThread("Control");
    ASSERT_TRUE(sensor && control);
    // The nested B/E slice lies within its job's slice: one stretch.
    EXPECT_EQ(PairsOf(sensor->stretches), (std::vector<std::pair<double, double>>{{0, 1}, {5, 6.25}}));
    EXPECT_EQ(sensor->releases, (std::vector<double>{0, 5}));
    EXPECT_EQ(sensor->completions, (std::vector<double>{1, 6.25}));
    EXPECT_EQ(PairsOf(control->stretches), (std::vector<std::pair<double, double>>{{1, 3}}));
}

TEST(TraceRead, CsvWithHeaderAndProcessor)
{
    const TraceReading r = ReadTraceText("time,task,event,processor\n"
                                         "# a comment\n"
                                         "0,A,release,0\n0,A,start,0\n1.5,A,preempt,0\n2,A,resume,0\n"
                                         "2.5,A,complete,0\n\n3,\"B, the second\",release,1\n");
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.format, TraceFormat::Csv);
    EXPECT_EQ(r.problemCount, 0);
    const TraceThread* a = r.trace.FindThread("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(PairsOf(a->stretches), (std::vector<std::pair<double, double>>{{0, 1.5}, {2, 2.5}}));
    EXPECT_EQ(a->completions, std::vector<double>{2.5});
    ASSERT_NE(r.trace.FindThread("B, the second"), nullptr);
}

struct MalformedTraceCase {
    const char* name;
    std::string text;
    int64_t line;
    const char* says;
};

class TraceMalformedLine : public ::testing::TestWithParam<MalformedTraceCase> {};

TEST_P(TraceMalformedLine, IsReportedWithItsNumber)
{
    const MalformedTraceCase& c = GetParam();
    const TraceReading r = ReadTraceText(c.text);
    ASSERT_TRUE(r.Ok()) << r.error;
    ASSERT_EQ(r.problemCount, 1);
    EXPECT_EQ(r.problems[0].line, c.line);
    EXPECT_NE(r.problems[0].text.find(c.says), std::string::npos) << r.problems[0].text;
    // The good lines around it are kept.
    EXPECT_FALSE(r.trace.threads.empty());
}

const std::string kSwitchIn = "  <idle>-0 [000] 1.000000: sched_switch: prev_comm=swapper/0 prev_pid=0 "
                              "prev_prio=120 prev_state=R ==> next_comm=a next_pid=5 next_prio=1\n";
const std::string kSwitchOut = "  a-5 [000] 1.500000: sched_switch: prev_comm=a prev_pid=5 prev_prio=1 "
                               "prev_state=S ==> next_comm=swapper/0 next_pid=0 next_prio=120\n";

INSTANTIATE_TEST_SUITE_P(
    Formats, TraceMalformedLine,
    ::testing::Values(
        MalformedTraceCase{"csv_time", "time,task,event\n0,A,release\n1x,A,start\n", 3, "is not a number"},
        MalformedTraceCase{"csv_event", "0,A,release\n0,A,begin\n", 2, "'begin' is none of"},
        MalformedTraceCase{"csv_fields", "0,A,release\n1,A\n", 2, "has 2 fields"},
        MalformedTraceCase{"csv_backwards", "2,A,release\n1,A,start\n", 2, "goes back"},
        MalformedTraceCase{"csv_preempt_idle", "0,A,release\n1,A,preempt\n", 2, "while it does not run"},
        MalformedTraceCase{"csv_still_running", "0,A,release\n0,A,start\n", 2, "still runs at the end"},
        MalformedTraceCase{"cmd_switch",
                           "cpus=1\n" + kSwitchIn + "  a-5 [000] 1.2: sched_switch: garbage\n" + kSwitchOut, 3,
                           "a sched_switch without"},
        MalformedTraceCase{"cmd_not_event", "cpus=1\n" + kSwitchIn + "what is this\n" + kSwitchOut, 3,
                           "not an event line"},
        MalformedTraceCase{"cmd_wakeup", "cpus=1\n  a-5 [000] 0.5: sched_wakeup: nobody\n" + kSwitchIn + kSwitchOut,
                           2, "a sched_wakeup without"},
        MalformedTraceCase{"chrome_ts",
                           "{\"traceEvents\": [\n"
                           "{\"ph\": \"X\", \"tid\": 1, \"ts\": 0, \"dur\": 1},\n"
                           "{\"ph\": \"X\", \"tid\": 1, \"ts\": \"soon\", \"dur\": 1},\n"
                           "{\"ph\": \"X\", \"tid\": 1, \"ts\": 5, \"dur\": 1}]}\n",
                           3, "without a number \"ts\""},
        MalformedTraceCase{"chrome_unmatched_end",
                           "[{\"ph\": \"B\", \"tid\": 1, \"ts\": 0}, {\"ph\": \"E\", \"tid\": 1, \"ts\": 1},\n"
                           "\n {\"ph\": \"E\", \"tid\": 1, \"ts\": 2}]",
                           3, "without a \"B\""},
        MalformedTraceCase{"chrome_open_begin",
                           "{\"traceEvents\":[{\"ph\":\"X\",\"tid\":2,\"ts\":0,\"dur\":1},\n{\"ph\":\"B\",\"tid\":1,"
                           "\"ts\":0}]}",
                           2, "without its \"E\""}),
    [](const ::testing::TestParamInfo<MalformedTraceCase>& info) { return CaseName(info.index, info.param.name); });

TEST(TraceRead, NeitherFormatNamesTheLine)
{
    const TraceReading r = ReadTraceText("\n\nHello, world\n");
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.error,
              "line 3: neither a CSV trace (time,task,event), a Chrome trace JSON nor trace-cmd report text");
    EXPECT_EQ(ReadTraceText("").error, "the trace is empty");
}

TEST(TraceRead, BrokenJsonNamesTheLine)
{
    const TraceReading r = ReadTraceText("{\"traceEvents\": [\n{\"ph\": \"X\",\n \"ts\": 1,,\n}]}");
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.error.rfind("line 3: not valid JSON", 0), 0u) << r.error;
    EXPECT_EQ(ReadTraceText("{\"events\": []}").error, "line 1: a JSON document without a \"traceEvents\" array");
    // A number too large for a double is refused the same way, not thrown.
    const TraceReading huge = ReadTraceText("{\"traceEvents\": [\n{\"ph\": \"X\", \"ts\": 5021.1E1000}]}");
    EXPECT_EQ(huge.error.rfind("line 2: not valid JSON", 0), 0u) << huge.error;
}

TEST(TraceRead, TwentyProblemsAreListedAndTheRestCounted)
{
    std::string text = "time,task,event\n";
    for (int k = 0; k < 25; ++k)
        text += "x,A,release\n";
    text += "1,A,release\n";
    const TraceReading r = ReadTraceText(text);
    EXPECT_EQ(r.problemCount, 25);
    const std::vector<std::string> lines = TraceProblemLines(r);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "line 2: the time 'x' is not a number");
    EXPECT_EQ(lines[19], "line 21: the time 'x' is not a number");
    EXPECT_EQ(lines[20], "... and 5 more malformed lines");
    EXPECT_EQ(r.trace.FindThread("A")->releases, std::vector<double>{1});
}

TEST(TraceRead, FileLargerThanTheLimitIsRefused)
{
    char path[] = "/tmp/chronalis-trace-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << "0,A,release\n1,A,release\n";
    EXPECT_TRUE(LoadTraceFile(path, 100).Ok());
    const TraceReading r = LoadTraceFile(path, 10);
    EXPECT_EQ(r.error, std::string("the trace ") + path + " holds more than 10 bytes");
    EXPECT_TRUE(r.trace.threads.empty());
    std::remove(path);
    EXPECT_EQ(LoadTraceFile(path).error, std::string("cannot open the trace ") + path);
}

struct TraceUnitCase {
    const char* unit;
    TraceFormat format;
    double read;
    double aligned;
};

class TraceUnits : public ::testing::TestWithParam<TraceUnitCase> {};

TEST_P(TraceUnits, ConvertExactlyByPowersOfTen)
{
    const TraceUnitCase& c = GetParam();
    int exponent = 0;
    ASSERT_TRUE(ParseTraceUnit(c.unit, exponent));
    Trace trace;
    trace.ThreadNamed("A").releases.push_back(c.read);
    AlignTrace(trace, c.format, TraceClock{exponent, 0.0});
    EXPECT_EQ(trace.threads[0].releases[0], c.aligned);
}

INSTANTIATE_TEST_SUITE_P(Units, TraceUnits,
                         ::testing::Values(TraceUnitCase{"us", TraceFormat::Chrome, 1234.5, 1234.5},
                                           TraceUnitCase{"ms", TraceFormat::Chrome, 1500, 1.5},
                                           TraceUnitCase{"s", TraceFormat::Chrome, 2500000, 2.5},
                                           TraceUnitCase{"ns", TraceFormat::Chrome, 1.5, 1500},
                                           TraceUnitCase{"us", TraceFormat::TraceCmd, 5021.1, 5021100000},
                                           TraceUnitCase{"ms", TraceFormat::Csv, 7.25, 7.25}),
                         [](const ::testing::TestParamInfo<TraceUnitCase>& info) {
                             return CaseName(info.index,
                                             std::string(info.param.unit) + "_"
                                                 + TraceFormatName(info.param.format));
                         });

TEST(TraceRead, UnknownUnitIsRefused)
{
    int exponent = 0;
    EXPECT_FALSE(ParseTraceUnit("min", exponent));
    EXPECT_FALSE(ParseTraceUnit("", exponent));
}

TEST(TraceRead, OffsetIsSubtractedAfterTheUnit)
{
    Trace trace;
    trace.ThreadNamed("A").stretches.push_back({2000, 3000});
    AlignTrace(trace, TraceFormat::Chrome, TraceClock{-3, 1.5});
    EXPECT_EQ(trace.threads[0].stretches[0].start, 0.5);
    EXPECT_EQ(trace.threads[0].stretches[0].end, 1.5);
}

// Every cut of each sample, and each with one byte changed, is read without
// an exception: either refused with a reason or read with its problems.
TEST(TraceRead, CutAndDamagedSamplesAreReadOrRefused)
{
    for (const char* name : {"sched-report.txt", "chrome-sample.json"}) {
        const std::string text = ReadSample(name);
        ASSERT_FALSE(text.empty()) << name;
        for (size_t cut = 0; cut <= text.size(); cut += 7) {
            std::string damaged = text.substr(0, cut);
            TraceReading r;
            EXPECT_NO_THROW(r = ReadTraceText(damaged)) << name << " cut at " << cut;
            EXPECT_TRUE(r.Ok() || !r.error.empty());
            if (cut < text.size()) {
                damaged = text;
                damaged[cut] = damaged[cut] == '"' ? '1' : '"';
                EXPECT_NO_THROW(r = ReadTraceText(damaged)) << name << " damaged at " << cut;
                EXPECT_TRUE(r.Ok() || !r.error.empty());
            }
        }
    }
}

TEST(TraceRead, ChromeFieldsOfTheWrongTypeAreProblemsNotFailures)
{
    const TraceReading r = ReadTraceText("[{\"ph\": 5},\n{\"ph\": \"M\", \"name\": \"thread_name\", \"tid\": 1, "
                                         "\"args\": {\"name\": 7}},\n{\"ph\": \"X\", \"tid\": 1, \"ts\": 0, "
                                         "\"dur\": 2, \"name\": []}]");
    ASSERT_TRUE(r.Ok()) << r.error;
    ASSERT_EQ(r.problemCount, 1);
    EXPECT_EQ(r.problems[0].line, 1);
    // The name that is no string names nothing: the thread keeps its tid.
    ASSERT_NE(r.trace.FindThread("1"), nullptr);
    EXPECT_EQ(r.trace.FindThread("1")->stretches.size(), 1u);
}
