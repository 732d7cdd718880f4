// Hostile and broken task files. Each row states what the user sees: whether
// the file is read, the processor label, the tasks kept, whether the chart
// shows a schedule, and the message boxes in order. Every row runs through
// the dialog's loading code (LoadTaskFile, AddTask, Sort by period, Schedule,
// paint) and through chronalis-export --events --png.
#include "RobustnessSupport.h"
#include "model/EventBudget.h"
#include "model/Schedule.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <list>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct BadInput {
    const char* name;
    // Puts the task file (or something else) at path.
    void (*make)(const std::string& path);
    bool opens;        // the file is opened and read
    std::string label; // the processor label
    size_t tasks;      // records kept
    bool scheduled;    // the chart shows a schedule
    // Message boxes as "caption: text", in order; each entry is the start of
    // its message. "{path}" stands for the task file's path.
    std::vector<std::string> messages;
    // A file that is not made by make, e.g. one of the system's.
    const char* fixedPath = nullptr;
    // Permissions mean nothing to root.
    bool needsNonRoot = false;
};

std::ostream& operator<<(std::ostream& os, const BadInput& c)
{
    return os << c.name;
}

void Write(const std::string& path, const std::string& text)
{
    WriteFile(path, text);
}

// A string literal with the NUL bytes inside it.
template <size_t N>
std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

const std::string kOpenFailed = "Chronalis: The task file {path} could not be opened (";
const std::string kTooLarge = "Chronalis: The schedule of this task set is too large to compute.";
const std::string kTooCoarse = "Chronalis: The times of this task set are too large for its shortest durations.";
const std::string kMoreThanTheLimit =
    "Chronalis: The task file {path} holds more than 10000 tasks. Only the first 10000 are used.";

// The record limit's worth of records (equal ones, far over the event
// budget), then tail.
void WriteLimitThen(const std::string& path, const std::string& tail)
{
    std::string text = "CPU\n";
    for (int i = 0; i < MAX_TASK_COUNT; ++i)
        text += "1 t 5 0 1 0 1\n";
    Write(path, text + tail);
}

// 100,000 records of about 100 bytes: a 10 MB file.
void WriteHundredThousandTasks(const std::string& path)
{
    std::string text = "CPU\n";
    text.reserve(10500000);
    char line[160];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(line, sizeof line,
                      "%6d Task%06d_with_a_long_name_that_pads_the_record_to_one_hundred_bytes %3d 0 0.01 0 %d\n", i,
                      i, 1 + i % 500, i);
        text += line;
    }
    Write(path, text);
}

// Binary data: an executable's first bytes as the label, NUL bytes inside
// the name of the one record that converts, then bytes that are no number.
void WriteBinary(const std::string& path)
{
    std::string text = Bytes("\x7f"
                             "ELF\x02\x01\x01\0\0\0 1 a\0b 5 0 1 0 1\n");
    for (int i = 0; i < 4096; ++i)
        text += static_cast<char>((i * 7919 + 13) % 256);
    Write(path, text);
}

const BadInput kBadInputs[] = {
    {"MissingFile",
     [](const std::string&) {},
     false,
     "",
     0,
     false,
     {kOpenFailed + "No such file or directory). No tasks are shown."}},
    {"UnreadableFile",
     [](const std::string& p) {
         Write(p, "CPU\n1 a 5 0 1 0 1\n");
         chmod(p.c_str(), 0);
     },
     false,
     "",
     0,
     false,
     {kOpenFailed + "Permission denied). No tasks are shown."},
     nullptr,
     true},
    // Opens, but the first read fails (address 0 of the process is not mapped).
    {"ReadFails",
     nullptr,
     true,
     "",
     0,
     false,
     {"Chronalis: The task file /proc/self/mem could not be read to its end (Input/output error). Only the "
      "tasks read before the error are shown."},
     "/proc/self/mem"},
    {"DirectoryInPlaceOfTheFile",
     [](const std::string& p) { mkdir(p.c_str(), 0700); },
     false,
     "",
     0,
     false,
     {kOpenFailed + "Is a directory). No tasks are shown."}},
    {"EmptyFile", [](const std::string& p) { Write(p, ""); }, true, "", 0, false, {}},
    {"WhiteSpaceOnly", [](const std::string& p) { Write(p, " \n\t\r\n\v\f "); }, true, "", 0, false, {}},
    {"LabelOnly", [](const std::string& p) { Write(p, "CPU0\n"); }, true, "CPU0", 0, false, {}},
    {"BinaryDataAndNulBytes",
     WriteBinary,
     true,
     Bytes("\x7f"
           "ELF\x02\x01\x01\0\0\0"),
     1,
     true,
     {}},
    {"NulBytesOnly",
     [](const std::string& p) { Write(p, std::string(4096, '\0')); },
     true,
     std::string(MAX_TOKEN_LENGTH, '\0'),
     0,
     false,
     {}},
    {"TenMegabytesHundredThousandTasks",
     WriteHundredThousandTasks,
     true,
     "CPU",
     MAX_TASK_COUNT,
     false,
     {"Chronalis: The task file {path} holds more than 10000 tasks. Only the first 10000 are used.", kTooLarge}},
    {"ThousandCharacterLabel",
     [](const std::string& p) { Write(p, std::string(1000, 'L') + "\n1 a 5 0 1 0 1\n"); },
     true,
     std::string(MAX_TOKEN_LENGTH, 'L'),
     1,
     true,
     {}},
    {"ThousandCharacterName",
     [](const std::string& p) { Write(p, "CPU\n1 " + std::string(1000, 'n') + " 5 0 1 0 1\n2 b 10 0 1 0 2\n"); },
     true,
     "CPU",
     2,
     true,
     {}},
    {"InfinitePeriod",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 1 0 1\n2 b inf 0 1 0 2\n"); },
     true,
     "CPU",
     1,
     true,
     {}},
    {"NanDeadline",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 1 0 1\n2 b 5 nan 1 0 2\n"); },
     true,
     "CPU",
     1,
     true,
     {}},
    {"HexadecimalPeriod",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 1 0 1\n2 b 0x10 0 1 0 2\n"); },
     true,
     "CPU",
     1,
     true,
     {}},
    {"PeriodOverflowingDouble",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 1 0 1\n2 b 1e309 0 1 0 2\n"); },
     true,
     "CPU",
     1,
     true,
     {}},
    {"Period1e308Alone",
     [](const std::string& p) { Write(p, "CPU\n1 big 1e308 0 1 0 1\n"); },
     true,
     "CPU",
     1,
     true,
     {}},
    {"Period1e308BesideShortOne",
     [](const std::string& p) { Write(p, "CPU\n1 a 1 0 0.5 0 1\n2 big 1e308 0 1 0 2\n"); },
     true,
     "CPU",
     2,
     false,
     {kTooLarge}},
    {"Period1e300BesideOne",
     [](const std::string& p) { Write(p, "CPU\n1 a 1 0 0.5 0 1\n2 big 1e300 0 1 0 2\n"); },
     true,
     "CPU",
     2,
     false,
     {kTooLarge}},
    {"Period1em5Beside1e5",
     [](const std::string& p) { Write(p, "CPU\n1 a 1e-5 0 0 0 1\n2 b 1e5 0 1 0 2\n"); },
     true,
     "CPU",
     2,
     false,
     {kTooLarge}},
    {"Period1em308Alone",
     [](const std::string& p) { Write(p, "CPU\n1 tiny 1e-308 0 1 0 1\n"); },
     true,
     "CPU",
     1,
     true,
     {}},
    {"Period1em308BesideNormalOne",
     [](const std::string& p) { Write(p, "CPU\n1 tiny 1e-308 0 1 0 1\n2 b 10 0 2 0 2\n"); },
     true,
     "CPU",
     2,
     true,
     {}},
    {"PeriodZero",
     [](const std::string& p) { Write(p, "CPU\n1 zero 0 0 1 0 1\n2 b 10 0 2 0 2\n"); },
     true,
     "CPU",
     2,
     true,
     {}},
    {"AllPeriodsZero",
     [](const std::string& p) { Write(p, "CPU\n1 a 0 0 1 0 1\n2 b 0 0 2 0 2\n"); },
     true,
     "CPU",
     2,
     true,
     {}},
    {"PeriodNegative",
     [](const std::string& p) { Write(p, "CPU\n1 neg -5 0 1 0 1\n2 b 10 0 2 0 2\n"); },
     true,
     "CPU",
     2,
     true,
     {}},
    {"DeadlineNegative", [](const std::string& p) { Write(p, "CPU\n1 a 5 -3 1 0 1\n"); }, true, "CPU", 1, true, {}},
    {"ComputationZero",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 0 0 1\n2 b 10 0 0 0 2\n"); },
     true,
     "CPU",
     2,
     true,
     {}},
    {"ComputationNegative",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 -2 0 1\n2 b 10 0 -1e300 0 2\n"); },
     true,
     "CPU",
     2,
     true,
     {}},
    {"ComputationHugeAlone",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 1e300 0 1\n"); },
     true,
     "CPU",
     1,
     true,
     {}},
    // The slow job at 0 is preempted by every fast job up to the horizon,
    // more than the work buffer's first 128 intervals: the buffer grows, and
    // the job runs on past the horizon without a box.
    {"ComputationHugePreemptedBeyondTheFirstBuffer",
     [](const std::string& p) { Write(p, "CPU\n1 fast 1 0 0.5 0 2\n2 slow 300 0 1e300 0 1\n"); },
     true,
     "CPU",
     2,
     true,
     {}},
    {"IdentifierBeyond32Bits",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 1 0 1\n4294967296 b 5 0 1 0 2\n"); },
     true,
     "CPU",
     1,
     true,
     {}},
    {"NegativeIdentifierBeyond32Bits",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 1 0 1\n-2147483649 b 5 0 1 0 2\n"); },
     true,
     "CPU",
     1,
     true,
     {}},
    {"PriorityBeyond32Bits",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 1 0 1\n2 b 5 0 1 0 2147483648\n"); },
     true,
     "CPU",
     1,
     true,
     {}},
    {"CrlfLineEnds",
     [](const std::string& p) { Write(p, "CPU\r\n1 a 5 0 1 0 1\r\n2 b 10 0 2 0 2\r\n"); },
     true,
     "CPU",
     2,
     true,
     {}},
    {"EndsInsideAnExponent",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 1 0 1\n2 b 10 0 2 1e"); },
     true,
     "CPU",
     1,
     true,
     {}},
    {"EndsInsideARecord",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 1 0 1\n2 b 1"); },
     true,
     "CPU",
     1,
     true,
     {}},
    {"EndsInsideTheLastNumber",
     [](const std::string& p) { Write(p, "CPU\n1 a 5 0 1 0 1\n2 b 10 0 2 0 2"); },
     true,
     "CPU",
     2,
     true,
     {}},
    // Jobs of 1e-6 and 1e-7 at times near 1e20, where doubles lie 16384
    // apart: the passes would complete one job twice and another never.
    {"TinyComputationsAtHugeTimes",
     [](const std::string& p) { Write(p, "CPU\n1 a 3e19 0 1e-6 0 1\n2 b 5e19 0 2e19 0 2\n3 c 1e20 0 1e-7 0 3\n"); },
     true,
     "CPU",
     3,
     false,
     {kTooCoarse}},
    // The same set at small scale is scheduled.
    {"TinyComputationsAtSmallTimes",
     [](const std::string& p) { Write(p, "CPU\n1 a 30 0 1e-6 0 1\n2 b 50 0 20 0 2\n3 c 100 0 1e-7 0 3\n"); },
     true,
     "CPU",
     3,
     true,
     {}},
    // Exactly the record limit, then something that is no record: read
    // to the limit without a word about it.
    {"RecordLimitThenAComment",
     [](const std::string& p) { WriteLimitThen(p, "# the end\n"); },
     true,
     "CPU",
     MAX_TASK_COUNT,
     false,
     {kTooLarge}},
    {"RecordLimitThenAPartialRecord",
     [](const std::string& p) { WriteLimitThen(p, "2 u 5 0"); },
     true,
     "CPU",
     MAX_TASK_COUNT,
     false,
     {kTooLarge}},
    {"RecordLimitThenOneMoreRecord",
     [](const std::string& p) { WriteLimitThen(p, "2 u 5 0 1 0 1\n"); },
     true,
     "CPU",
     MAX_TASK_COUNT,
     false,
     {kMoreThanTheLimit, kTooLarge}},
};

std::string WithPath(std::string text, const std::string& path)
{
    const size_t at = text.find("{path}");
    if (at != std::string::npos)
        text.replace(at, 6, path);
    return text;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {
protected:
    void SetUp() override
    {
        const BadInput& c = GetParam();
        if (c.needsNonRoot && geteuid() == 0)
            GTEST_SKIP() << "running as root, which reads a file whatever its permissions; ReadFails covers a "
                            "file that opens but cannot be read";
        if (c.fixedPath) {
            FILE* probe = std::fopen(c.fixedPath, "r");
            if (!probe)
                GTEST_SKIP() << c.fixedPath << " cannot be opened here: " << std::strerror(errno);
            std::fclose(probe);
            m_path = c.fixedPath;
        } else {
            m_path = m_dir.File("taskinfo.txt");
            c.make(m_path);
        }
    }

    TempDir m_dir;
    std::string m_path;
};

TEST_P(BadInputTest, ThroughTheDialogsLoadingCode)
{
    const BadInput& c = GetParam();
    RecordingUi ui;
    const DialogRun r = RunLikeTheDialog(m_path);

    EXPECT_EQ(r.opened, c.opens);
    EXPECT_EQ(r.label, c.label);
    EXPECT_LE(r.label.size(), static_cast<size_t>(MAX_TOKEN_LENGTH));
    EXPECT_EQ(r.tasks.size(), c.tasks);
    EXPECT_EQ(r.scheduled, c.scheduled);

    const std::vector<std::string> lines = MessageLines(ui);
    ASSERT_EQ(lines.size(), c.messages.size()) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(WithPath(c.messages[i], m_path), 0), 0u) << lines[i];

    const CScheduleChart& chart = *r.chart;
    EXPECT_EQ(chart.GetTaskCount(0), static_cast<int>(c.tasks));
    for (int i = 0; i < chart.GetTaskCount(0); ++i) {
        const CTaskChannel* channel = chart.m_TaskScreens.GetAt(0, i);
        EXPECT_LE(std::strlen(channel->m_name.GetString()), static_cast<size_t>(MAX_TOKEN_LENGTH));
        if (!c.scheduled) {
            EXPECT_EQ(channel->GetEventCount(), 0) << "an empty chart has no events";
        } else if (channel->HasUsablePeriod()) {
            EXPECT_GT(channel->GetEventCount(), 0) << channel->m_name.GetString();
        } else {
            EXPECT_EQ(channel->GetEventCount(), 0) << "a period below the smallest takes no part";
        }
    }
    if (c.scheduled) {
        EXPECT_GT(r.drawCalls, 0u) << "a scheduled processor is painted";
    }
}

TEST_P(BadInputTest, ThroughTheExportTool)
{
    const BadInput& c = GetParam();
    const std::string png = m_dir.File("chart.png");
    const ToolRun r = RunExportTool(m_dir, "--events '" + m_path + "' --png '" + png + "'");

    ASSERT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.status, c.opens ? 0 : 1) << r.err;
    if (c.opens) {
        // The label as printed: a C string, so it ends at a NUL byte.
        const std::string label = c.label.c_str();
        EXPECT_EQ(r.out.rfind("processor " + label + "\n", 0), 0u) << r.out.substr(0, 200);
        EXPECT_EQ(CountLinesStartingWith(r.out, "horizon "), c.scheduled ? 1 : 0);
        EXPECT_EQ(CountLinesStartingWith(r.out, "channel "), c.scheduled ? static_cast<int>(c.tasks) : 0);
        struct stat info;
        EXPECT_EQ(stat(png.c_str(), &info), 0) << "the chart is drawn, empty or not";
    } else {
        EXPECT_EQ(r.out, "");
    }

    // Every message box is a line on stderr, in order.
    size_t from = 0;
    for (const std::string& message : c.messages) {
        const size_t at = r.err.find(WithPath(message, m_path), from);
        ASSERT_NE(at, std::string::npos) << message << "\n" << r.err.substr(0, 2000);
        from = at + 1;
    }
    EXPECT_EQ(CountLinesStartingWith(r.err, "Chronalis: ") + CountLinesStartingWith(r.err, "GetFreeTimeBound()"),
              static_cast<int>(c.messages.size()))
        << r.err.substr(0, 2000);
}

INSTANTIATE_TEST_SUITE_P(Table, BadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                             return std::string(info.param.name);
                         });

// CRLF line ends read exactly as LF ones: the same schedule, event by event.
TEST(CrlfLineEnds, GiveTheSameScheduleAsLf)
{
    TempDir dir;
    const std::string lf = dir.File("lf.txt");
    const std::string crlf = dir.File("crlf.txt");
    WriteFile(lf, "CPU\n1 a 5 0 1 0 1\n2 b 8 6 2 0 2\n3 c 12 0 3 0 3\n");
    WriteFile(crlf, "CPU\r\n1 a 5 0 1 0 1\r\n2 b 8 6 2 0 2\r\n3 c 12 0 3 0 3\r\n");
    const ToolRun a = RunExportTool(dir, "--events '" + lf + "'");
    const ToolRun b = RunExportTool(dir, "--events '" + crlf + "'");
    EXPECT_EQ(a.status, 0);
    EXPECT_GT(CountLinesStartingWith(a.out, "COMPLETE "), 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
}

// The name of 1000 characters is cut to the longest token kept and its rest
// skipped: the following fields read normally.
TEST(LongTokens, NameIsCutAndTheRecordReadOn)
{
    TempDir dir;
    const std::string path = dir.File("t.txt");
    WriteFile(path, "CPU\n1 " + std::string(1000, 'n') + " 5 0 1 0 7\n");
    RecordingUi ui;
    std::list<TaskInfo> tasks;
    LoadTaskFile(path, tasks);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks.front().name, std::string(MAX_TOKEN_LENGTH, 'n'));
    EXPECT_EQ(tasks.front().period, 5);
    EXPECT_EQ(tasks.front().priority, 7);
    ScheduleModel model;
    EXPECT_TRUE(ScheduleTaskList(model, tasks));
    EXPECT_STREQ(model.Channel(DEFAULT_PROCESSOR, 0).m_name.GetString(), std::string(MAX_TOKEN_LENGTH, 'n').c_str());
}

// Reading stops at the record limit with its line; the records before it are
// kept in file order.
TEST(RecordLimit, KeepsTheFirstRecordsAndSaysWhereItStopped)
{
    std::string text = "CPU\n";
    for (int i = 0; i < MAX_TASK_COUNT + 5; ++i)
        text += std::to_string(i) + " t" + std::to_string(i) + " 0 0 1 0 1\n";
    std::list<TaskInfo> tasks;
    TaskFileStop stop;
    RecordingUi ui;
    EXPECT_EQ(ReadTaskText(text, tasks, &stop), "CPU");
    ASSERT_EQ(tasks.size(), static_cast<size_t>(MAX_TASK_COUNT));
    EXPECT_EQ(tasks.back().name, "t" + std::to_string(MAX_TASK_COUNT - 1));
    EXPECT_TRUE(stop.stoppedEarly);
    EXPECT_TRUE(stop.tooManyTasks);
    EXPECT_EQ(stop.line, MAX_TASK_COUNT + 2);
    EXPECT_TRUE(ui.messages.empty()) << "text in memory is read without message boxes";
}

// Lines are counted in 64 bits: a file of more than 2^31 line breaks names
// the line where reading stopped, not a wrapped negative number. The reader
// starts counting just below the 32-bit limit instead of reading billions of
// line breaks.
TEST(LineCounter, CountsPastTwoToTheThirtyOne)
{
    const LineNumber firstLine = 2147483646; // INT_MAX - 1
    std::list<TaskInfo> tasks;
    TaskFileStop stop;
    ReadTaskTextFromLine("CPU\n1 a 5 0 1 0 1\n\n\n2 b x 0 1 0 2\n", firstLine, tasks, &stop);
    EXPECT_EQ(tasks.size(), 1u);
    EXPECT_TRUE(stop.stoppedEarly);
    EXPECT_EQ(stop.field, 3);
    EXPECT_EQ(stop.line, 2147483650LL);

    // Far beyond: the count goes on from any start.
    tasks.clear();
    stop = TaskFileStop();
    ReadTaskTextFromLine("CPU\n1 a\n5 0", 5000000000LL, tasks, &stop);
    EXPECT_EQ(stop.line, 5000000002LL);
    EXPECT_EQ(stop.reason, "end of file");
}

// Exactly the limit, with nothing after it, is a complete file.
TEST(RecordLimit, ExactlyTheLimitIsNotCut)
{
    std::string text = "CPU\n";
    for (int i = 0; i < MAX_TASK_COUNT; ++i)
        text += "1 t 0 0 1 0 1\n";
    text += "\n  \n";
    std::list<TaskInfo> tasks;
    TaskFileStop stop;
    ReadTaskText(text, tasks, &stop);
    EXPECT_EQ(tasks.size(), static_cast<size_t>(MAX_TASK_COUNT));
    EXPECT_FALSE(stop.stoppedEarly);
    EXPECT_FALSE(stop.tooManyTasks);
}

} // namespace
