// The task-file reader: formatted-input semantics conversion by conversion.
#include "model/TaskFile.h"
#include "CaseName.h"
#include "RecordingUi.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Drives the task-file reader in two ways: ReadText hands a string to ReadTaskText and gathers the
// label, the tasks and the stop report, while the on-disk tests call LoadTaskFile with a
// RecordingUi in scope that collects messages and progress. A record has seven fields, in order
// identifier, name, period, deadline, computation, extra and priority, and the stop report numbers
// them from 1. Long numbers must convert as the whole run of characters does, however little of it
// is held. The last tests bound file size and memory, and check progress and cancelling.
struct Read {
    std::string label;
    std::list<TaskInfo> tasks;
    TaskFileStop stop;
};

Read ReadText(const std::string& text)
{
    Read r;
    r.label = ReadTaskText(text, r.tasks, &r.stop);
    return r;
}

std::vector<std::string> Names(const Read& r)
{
    std::vector<std::string> names;
    for (const TaskInfo& t : r.tasks)
        names.push_back(t.name);
    return names;
}

} // namespace

TEST(TaskFile, OneRecordWithEveryField)
{
    Read r = ReadText("P1\n7 Sensor 10 0 2 0.5 3\n");
    EXPECT_EQ(r.label, "P1");
    ASSERT_EQ(r.tasks.size(), 1u);
    const TaskInfo& t = r.tasks.front();
    EXPECT_EQ(t.id, 7);
    EXPECT_EQ(t.name, "Sensor");
    EXPECT_EQ(t.period, 10);
    // A deadline of 0 is kept as read; replacing it by the period is left to the channel's
    // periodic pass.
    EXPECT_EQ(t.deadline, 0);
    EXPECT_EQ(t.computation, 2);
    EXPECT_EQ(t.extra, 0.5);
    EXPECT_EQ(t.priority, 3);
    // The record has no field for the start, so it stays 0.
    EXPECT_EQ(t.start, 0.0);
    EXPECT_FALSE(r.stop.stoppedEarly);
}

TEST(TaskFile, LineBreaksCarryNoMeaning)
{
    Read oneLine = ReadText("CPU 1 a 5 0 1 0 1 2 b 10 0 2 0 2");
    // The same two records, broken in the middle of a record and separated by an empty line, a tab
    // and \r\n endings. The \r has to count as a blank, or it would stand in the way of the last
    // priority.
    Read split = ReadText("CPU\n1 a 5\n0 1\n\n0 1 2\tb 10 0 2 0\r\n2\r\n");
    EXPECT_EQ(Names(oneLine), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Names(split), Names(oneLine));
    EXPECT_EQ(split.tasks.back().priority, 2);
}

TEST(TaskFile, ANumberStopsAtTheFirstCharacterThatCannotContinueIt)
{
    // The identifier takes 12 and leaves ".5" in the input, which becomes the name. The record is
    // still complete, because the text has one token fewer than a record has fields.
    Read r = ReadText("L 12.5 10 0 2 0 1");
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks.front().id, 12);
    EXPECT_EQ(r.tasks.front().name, ".5");
    EXPECT_EQ(r.tasks.front().period, 10);
}

TEST(TaskFile, NumberFollowedByLettersFeedsTheNextField)
{
    // "2x" as computation: 2 is read, "x" fails the fourth real: the record ends the reading.
    Read r = ReadText("L 1 a 5 0 2x 0 1\n2 b 5 0 1 0 1");
    EXPECT_TRUE(r.tasks.empty());
    EXPECT_TRUE(r.stop.stoppedEarly);
    EXPECT_EQ(r.stop.field, 6);
    EXPECT_EQ(r.stop.line, 1);
}

TEST(TaskFile, LabelOnlyAndEmptyFile)
{
    Read labelOnly = ReadText("  CPU0  \n");
    EXPECT_EQ(labelOnly.label, "CPU0");
    EXPECT_TRUE(labelOnly.tasks.empty());
    // Reaching the end where a new record would begin is the normal end, not an early stop.
    EXPECT_FALSE(labelOnly.stop.stoppedEarly);
    Read empty = ReadText(" \n\t ");
    EXPECT_EQ(empty.label, "");
    EXPECT_TRUE(empty.tasks.empty());
}

TEST(TaskFile, TrailingIncompleteRecordIsDropped)
{
    // The second record has six of its seven fields, so the stop names field 7. A record is added
    // only when it is complete.
    Read r = ReadText("L 1 a 5 0 1 0 1\n2 b 10 0 2 0");
    EXPECT_EQ(Names(r), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(r.stop.stoppedEarly);
    EXPECT_EQ(r.stop.field, 7);
    EXPECT_EQ(r.stop.reason, "end of file");
}

TEST(TaskFile, NonNumericTokenEndsReadingEvenBeforeGoodRecords)
{
    // Since line breaks carry no meaning, there is no next line to resume at: the failure of "ten"
    // also loses the good third record.
    Read r = ReadText("L 1 a 5 0 1 0 1\n2 b ten 0 2 0 1\n3 c 20 0 2 0 1\n");
    EXPECT_EQ(Names(r), (std::vector<std::string>{"a"}));
    EXPECT_EQ(r.stop.line, 2);
    EXPECT_EQ(r.stop.field, 3);
}

struct NumberCase {
    const char* period; // text in the period field
    bool converts;
    double value;
};

class PeriodField : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PeriodField, DecimalFormsOnly)
{
    const NumberCase& k = GetParam();
    Read r = ReadText(std::string("L 1 a ") + k.period + " 0 1 0 1");
    if (k.converts) {
        ASSERT_EQ(r.tasks.size(), 1u) << k.period;
        EXPECT_EQ(r.tasks.front().period, k.value) << k.period;
    } else {
        EXPECT_TRUE(r.tasks.empty()) << k.period;
        EXPECT_EQ(r.stop.field, 3) << k.period;
    }
}

// Overflow and underflow differ: 1e400 and -1e999 are refused, while 1e-400 is accepted as 0. An
// exponent mark without digits, as in "1e" or "1e+", refuses the whole number instead of yielding
// the 1 before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodField,
    ::testing::Values(NumberCase{"10", true, 10}, NumberCase{"+2.5", true, 2.5}, NumberCase{"-4", true, -4},
                      NumberCase{".5", true, 0.5}, NumberCase{"5.", true, 5}, NumberCase{"1e3", true, 1000},
                      NumberCase{"1.E-2", true, 0.01}, NumberCase{"1e308", true, 1e308},
                      NumberCase{"1e-308", true, 1e-308}, NumberCase{"1e-400", true, 0}, NumberCase{"inf", false, 0},
                      NumberCase{"-INF", false, 0}, NumberCase{"nan", false, 0}, NumberCase{"1e400", false, 0},
                      NumberCase{"-1e999", false, 0}, NumberCase{"1e", false, 0}, NumberCase{"1e+", false, 0},
                      NumberCase{".", false, 0}, NumberCase{"-", false, 0}, NumberCase{"+.", false, 0},
                      NumberCase{"e5", false, 0}),
    [](const auto& info) { return CaseName(info.index, info.param.period); });

TEST(TaskFile, HexadecimalReadsItsLeadingZeroOnly)
{
    // "0x10" as a period reads 0, and "x10" then fails the deadline.
    Read real = ReadText("L 1 a 0x10 0 1 0 1");
    EXPECT_TRUE(real.tasks.empty());
    EXPECT_EQ(real.stop.field, 4);
    // As the priority it reads 0; "x5" then fails the next record's identifier.
    Read integer = ReadText("L 1 a 5 0 1 0 0x5 2 b 5 0 1 0 1");
    ASSERT_EQ(integer.tasks.size(), 1u);
    EXPECT_EQ(integer.tasks.front().priority, 0);
    EXPECT_EQ(integer.stop.field, 1);
}

struct IntegerCase {
    const char* text;
    bool converts;
    int value;
};

class IdentifierField : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IdentifierField, ThirtyTwoBitsOnly)
{
    const IntegerCase& k = GetParam();
    Read r = ReadText(std::string("L ") + k.text + " a 5 0 1 0 1");
    if (k.converts) {
        ASSERT_EQ(r.tasks.size(), 1u) << k.text;
        EXPECT_EQ(r.tasks.front().id, k.value);
    } else {
        EXPECT_TRUE(r.tasks.empty()) << k.text;
    }
}

// The least value is written as -2147483647 - 1 because 2147483648 does not fit an int, and the
// minus sign is applied only after the literal has its type. The neighbours on both sides of the
// range show where refusal begins.
INSTANTIATE_TEST_SUITE_P(Cases, IdentifierField,
                         ::testing::Values(IntegerCase{"2147483647", true, 2147483647},
                                           IntegerCase{"-2147483648", true, -2147483647 - 1},
                                           IntegerCase{"+7", true, 7}, IntegerCase{"2147483648", false, 0},
                                           IntegerCase{"-2147483649", false, 0},
                                           IntegerCase{"99999999999999999999999", false, 0},
                                           IntegerCase{"-", false, 0}, IntegerCase{"x1", false, 0}),
                         [](const auto& info) { return CaseName(info.index, info.param.text); });

TEST(TaskFile, PriorityBeyondThirtyTwoBitsEndsReading)
{
    // 4294967296 is 2^32, whose low 32 bits are all zero. A reader that truncated instead of
    // checking the range would accept it as priority 0.
    Read r = ReadText("L 1 a 5 0 1 0 4294967296 2 b 5 0 1 0 1");
    EXPECT_TRUE(r.tasks.empty());
    EXPECT_EQ(r.stop.field, 7);
}

TEST(TaskFile, LongTokensAreCutAndTheirRestSkipped)
{
    const std::string longLabel(1000, 'L');
    const std::string longName(1000, 'n');
    // The cut must also consume what it drops: with a limit of 99, the 901 characters left of the
    // name would otherwise be taken for the period.
    Read r = ReadText(longLabel + "\n1 " + longName + " 5 0 1 0 1\n");
    EXPECT_EQ(r.label, std::string(MAX_TOKEN_LENGTH, 'L'));
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks.front().name, std::string(MAX_TOKEN_LENGTH, 'n'));
    EXPECT_EQ(r.tasks.front().period, 5);
}

// A name of 49 two-byte characters and one more byte: the cut at 99 bytes
// would fall inside the fiftieth character, so the name keeps 49 of them.
TEST(TaskFile, LongUtf8NameIsCutBetweenCharacters)
{
    std::string name;
    for (int i = 0; i < 60; ++i)
        name += "\xC3\xA9";
    Read r = ReadText("L 1 " + name + " 5 0 1 0 1\n");
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks.front().name, name.substr(0, 98));
    EXPECT_EQ(r.tasks.front().period, 5);

    // A Latin-1 name is cut at 99 bytes as before.
    const std::string latin1(120, '\xE9');
    // The byte E9 followed by another E9 forms no valid UTF-8 character, so there is no character
    // to keep whole and the cut stays at the limit.
    Read l = ReadText("L 1 " + latin1 + " 5 0 1 0 1\n");
    ASSERT_EQ(l.tasks.size(), 1u);
    EXPECT_EQ(l.tasks.front().name, latin1.substr(0, MAX_TOKEN_LENGTH));
}

TEST(TaskFile, FileEndingInsideANumber)
{
    // The end of the text completes a number that ends in a digit, so the second record counts. In
    // the next text "1e" still lacks its exponent digits, and the computation, field 5, fails.
    Read r = ReadText("L 1 a 5 0 1 0 1\n2 b 5 0 1 0 1");
    EXPECT_EQ(r.tasks.size(), 2u);
    Read cut = ReadText("L 1 a 5 0 1 0 1\n2 b 5 0 1e");
    EXPECT_EQ(cut.tasks.size(), 1u);
    EXPECT_EQ(cut.stop.field, 5);
}

TEST(TaskFile, NulBytesAreOrdinaryCharactersOfAToken)
{
    // The length 17 is passed because construction from a plain C string would stop at the
    // embedded zero byte.
    const std::string text("L 1 a\0b 5 0 1 0 1", 17);
    Read r = ReadText(text);
    ASSERT_EQ(r.tasks.size(), 1u);
    EXPECT_EQ(r.tasks.front().name, std::string("a\0b", 3));
}

// ---------------------------------------------------------------------------
// Opening the file

class TaskFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array is needed, since mkdtemp replaces the X characters in place with a
        // unique ending.
        char dir[] = "/tmp/chronalis-taskfile-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
    }
    // rmdir removes only empty directories, so the contents go first. Tests must therefore create
    // nothing in the directory but tasks.txt and sub; where one of them does not exist, its call
    // fails without effect.
    void TearDown() override
    {
        std::remove((m_dir + "/tasks.txt").c_str());
        rmdir((m_dir + "/sub").c_str());
        rmdir(m_dir.c_str());
    }
    std::string m_dir;
};

TEST_F(TaskFileOnDisk, ReadsTheSameAsText)
{
    const std::string path = m_dir + "/tasks.txt";
    std::ofstream(path) << "CPU\n1 a 5 0 1 0 1\n2 b 10 3 2 0 2\n";
    RecordingUi ui;
    std::list<TaskInfo> tasks;
    bool opened = false;
    EXPECT_EQ(LoadTaskFile(path, tasks, nullptr, &opened), "CPU");
    EXPECT_TRUE(opened);
    EXPECT_EQ(tasks.size(), 2u);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TaskFileOnDisk, MissingFileIsToldWithItsPath)
{
    const std::string path = m_dir + "/missing.txt";
    RecordingUi ui;
    std::list<TaskInfo> tasks;
    // Starts as true so that the false below proves the call has written it.
    bool opened = true;
    EXPECT_EQ(LoadTaskFile(path, tasks, nullptr, &opened), "");
    EXPECT_FALSE(opened);
    EXPECT_TRUE(tasks.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(path), std::string::npos);
    EXPECT_EQ(ui.messages[0].caption, "Chronalis");
}

TEST_F(TaskFileOnDisk, DirectoryInPlaceOfTheFileIsToldToo)
{
    // On Linux a directory can be opened for reading and fails only when read, so a successful
    // open alone must not set opened to true.
    const std::string path = m_dir + "/sub";
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    RecordingUi ui;
    std::list<TaskInfo> tasks;
    bool opened = true;
    LoadTaskFile(path, tasks, nullptr, &opened);
    EXPECT_FALSE(opened);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(path), std::string::npos);
}

TEST(TaskFilePath, IsTheFixedPlace)
{
    EXPECT_STREQ(TaskFilePath(), "/tmp/taskinfo.txt");
}

TEST_F(TaskFileOnDisk, APipeOrADeviceIsRefusedWithoutWaitingOrReadingForEver)
{
    const std::string fifo = m_dir + "/tasks.txt"; // removed by TearDown
    // Opening a pipe for reading normally waits for a writer, and /dev/zero has no end. A reader
    // that did not look at the kind of file first would hang here rather than fail.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        RecordingUi ui;
        std::list<TaskInfo> tasks;
        bool opened = true;
        EXPECT_EQ(LoadTaskFile(path, tasks, nullptr, &opened), "");
        EXPECT_FALSE(opened) << path;
        ASSERT_EQ(ui.messages.size(), 1u) << path;
        EXPECT_NE(ui.messages[0].text.find(path + " could not be opened (not a regular file)"), std::string::npos)
            << ui.messages[0].text;
    }
}

// ---------------------------------------------------------------------------
// Numbers longer than the token limit: the value is the one strtod or
// strtoll gives for the whole run, to the last bit.

namespace {

std::string Zeros(size_t n)
{
    return std::string(n, '0');
}

// The decimal digits of 5^n: 2^-n is these digits times 10^-n.
std::string PowerOfFive(int n)
{
    std::string digits = "1"; // least significant first
    // Multiplies by 5 in place, from the least digit up. From 25, held as "52": 5 * 5 = 25 leaves
    // 5 and carries 2, then 2 * 5 + 2 = 12 leaves 2 and carries 1, which is appended to give 125.
    for (int k = 0; k < n; ++k) {
        int carry = 0;
        for (char& d : digits) {
            // At most 9 * 5 + 4 = 49, so the carry never exceeds 4 and a round lengthens the
            // number by at most one digit.
            const int v = (d - '0') * 5 + carry;
            d = static_cast<char>('0' + v % 10);
            carry = v / 10;
        }
        for (; carry > 0; carry /= 10)
            digits.push_back(static_cast<char>('0' + carry % 10));
    }
    return std::string(digits.rbegin(), digits.rend());
}

struct LongNumberCase {
    std::string name;
    std::string run;
};

std::vector<LongNumberCase> LongNumbers()
{
    // 2^53 + 1 lies halfway between two doubles; 2^-1075 halfway between 0
    // and the least subnormal, with 752 significant digits.
    const std::string halfway = "9007199254740993";
    const std::string tiny = PowerOfFive(1075);
    // Padding zeros are undone by the exponent, so the value stays near the halfway point while
    // the deciding digit moves thousands of places back. The plain tie goes to 9007199254740992,
    // whose significand is even; a single 1 after 5000 zeros must lift the result to
    // 9007199254740994. The last two runs have exactly TOKEN_READ_LIMIT characters and one more,
    // counting "1." and the final 1.
    return {
        {"LeadingZerosThenOne", Zeros(5000) + "1"},
        {"LeadingZerosOfAFraction", "0." + Zeros(5000) + "1"},
        {"FractionZerosWithExponent", "0." + Zeros(5000) + "1e5001"},
        {"ExactlyHalfwayTiesToEven", halfway + Zeros(5000) + "e-5000"},
        {"JustAboveHalfwayRoundsUp", halfway + Zeros(5000) + "1e-5001"},
        {"HalfwayInTheFraction", halfway + "." + Zeros(5000)},
        {"JustAboveHalfwayInTheFraction", halfway + "." + Zeros(5000) + "1"},
        {"SubnormalHalfwayTiesToZero", tiny + Zeros(4000) + "e-" + std::to_string(1075 + 4000)},
        {"JustAboveSubnormalHalfway", tiny + Zeros(4000) + "1e-" + std::to_string(1075 + 4001)},
        {"NegativeJustAboveSubnormalHalfway", "-0.0" + Zeros(1073) + tiny + Zeros(3000) + "1"},
        {"LongExponent", "1e" + Zeros(5000) + "308"},
        {"LongNegativeExponent", "1e-" + Zeros(5000) + "308"},
        {"ExponentBeyondAnyUnderflow", "1e-" + std::string(5000, '9')},
        {"ExponentBeyondAnyOverflow", "1e" + std::string(5000, '9')},
        {"ZeroWithAHugeExponent", Zeros(5000) + "e" + std::string(5000, '9')},
        {"NegativeZero", "-" + Zeros(5000)},
        {"TooManyDigitsOverflow", "1" + Zeros(400) + "." + Zeros(5000)},
        {"ManyDigitsJustBelowTheLargest", "17976931348623157" + Zeros(292) + "." + std::string(5000, '9')},
        {"RunOfExactlyTheLimit", "1." + Zeros(TOKEN_READ_LIMIT - 3) + "1"},
        {"RunOneBeyondTheLimit", "1." + Zeros(TOKEN_READ_LIMIT - 2) + "1"},
    };
}

class LongPeriod : public ::testing::TestWithParam<LongNumberCase> {};

} // namespace

TEST_P(LongPeriod, ConvertsAsTheWholeRunDoes)
{
    const std::string& run = GetParam().run;
    // Keeps the table honest: a run below the limit would not exercise the long conversion.
    ASSERT_GT(run.size(), TOKEN_READ_LIMIT - 1);
    const double expected = std::strtod(run.c_str(), nullptr);
    Read r = ReadText("L 1 a " + run + " 7 1 0 1\n2 b 5 0 1 0 2\n");
    // strtod gives infinity on overflow, but the reader refuses such a number, just as it does the
    // short 1e400.
    if (std::isinf(expected)) {
        EXPECT_TRUE(r.tasks.empty());
        EXPECT_EQ(r.stop.field, 3);
        return;
    }
    // The second record shows that nothing of the run was left behind: a remainder would have
    // shifted the fields after it.
    ASSERT_EQ(r.tasks.size(), 2u) << "the whole run is one field";
    const double period = r.tasks.front().period;
    // The bytes are compared because == holds between 0.0 and -0.0 and would miss a lost sign in
    // the NegativeZero case.
    EXPECT_EQ(std::memcmp(&period, &expected, sizeof period), 0) << period << " against " << expected;
    EXPECT_EQ(r.tasks.front().deadline, 7);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongPeriod, ::testing::ValuesIn(LongNumbers()),
                         [](const auto& info) { return CaseName(info.index, info.param.name); });

TEST(TaskFile, LongIntegersConvertAsTheWholeRunDoes)
{
    struct Case {
        std::string run;
        bool converts;
        int value;
    };
    const Case cases[] = {
        {Zeros(5000) + "7", true, 7},
        {"-" + Zeros(5000) + "2147483648", true, -2147483647 - 1},
        {"+" + Zeros(5000) + "2147483647", true, 2147483647},
        {Zeros(5000) + "2147483648", false, 0},
        {Zeros(5000) + "10000000000", false, 0},
        {"-" + Zeros(5000), true, 0},
        {"1" + Zeros(5000), false, 0},
    };
    for (const Case& c : cases) {
        // One text tests both integer fields by using the run as identifier and as priority. A
        // refused run stops the reading at the identifier, so the priority is never reached.
        Read r = ReadText("L " + c.run + " a 5 0 1 0 " + c.run + "\n");
        ASSERT_EQ(r.tasks.size(), c.converts ? 1u : 0u) << c.run.substr(0, 20);
        if (c.converts) {
            EXPECT_EQ(r.tasks.front().id, c.value);
            EXPECT_EQ(r.tasks.front().priority, c.value);
        } else {
            EXPECT_EQ(r.stop.field, 1);
        }
    }
}

// ---------------------------------------------------------------------------
// The bounds of reading a file

namespace {

// Peak memory of this process since the last reset, in KiB; -1 when the
// system does not tell it.
long PeakKib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line gives a label, blanks, a number and a unit. Dropping the six characters of the
    // label is enough, because stol skips leading blanks and stops before the unit.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Makes the peak the present size; false when the system does not let it.
bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // The write is buffered, so a refusal by the system shows in the stream state only after the
    // flush.
    clear.flush();
    return clear.good();
}

// A sparse file of `size` zero bytes at path.
void WriteSparse(const std::string& path, int64_t size)
{
    // Creates or empties the file first, since truncate needs an existing one. The extension reads
    // as zeros without being written, which keeps sizes above 1 GiB cheap. The fatal assertion
    // requires a function that returns void.
    std::ofstream(path).close();
    ASSERT_EQ(truncate(path.c_str(), size), 0);
}

// The default step of 2^40 bytes is far more than these tests read, so progress is reported only
// where a test passes a smaller step.
TaskFileLimits SmallLimits(int64_t maxBytes, int64_t progressStep = int64_t(1) << 40)
{
    TaskFileLimits limits;
    limits.maxBytes = maxBytes;
    limits.progressStep = progressStep;
    return limits;
}

} // namespace

TEST_F(TaskFileOnDisk, AFileLargerThanTheLimitIsRefusedBeforeItIsRead)
{
    const std::string path = m_dir + "/tasks.txt";
    WriteSparse(path, MAX_TASK_FILE_BYTES + 1);
    RecordingUi ui;
    std::list<TaskInfo> tasks;
    TaskFileStop stop;
    bool opened = false;
    EXPECT_EQ(LoadTaskFile(path, tasks, &stop, &opened), "");
    // opened says that the file could be opened, not that its contents were accepted; the refusal
    // for size is told by tooLarge.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(tasks.empty());
    EXPECT_TRUE(stop.tooLarge);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "The task file " + path
                  + " holds more than 1 GiB (1073741824 bytes), the most a task file may hold. "
                    "No tasks are shown.");
    EXPECT_EQ(ui.messages[0].caption, "Chronalis");
    EXPECT_TRUE(ui.progress.empty()) << "nothing is read";
}

// A file of exactly the limit is read; one byte more is refused.
TEST_F(TaskFileOnDisk, TheLimitItselfIsAllowed)
{
    const std::string path = m_dir + "/tasks.txt";
    const int64_t limit = 64 * 1024;
    for (const int64_t size : {limit, limit + 1}) {
        std::string text = "CPU\n1 a 5 0 1 0 1\n";
        // Blanks fill the file up to the wanted size, so both rounds hold the same single record
        // and only the size decides.
        text.resize(static_cast<size_t>(size), ' ');
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        RecordingUi ui;
        std::list<TaskInfo> tasks;
        TaskFileStop stop;
        const std::string label = LoadTaskFile(path, tasks, &stop, nullptr, SmallLimits(limit));
        EXPECT_EQ(stop.tooLarge, size > limit) << size;
        EXPECT_EQ(tasks.size(), size > limit ? 0u : 1u) << size;
        EXPECT_EQ(label, size > limit ? "" : "CPU") << size;
        EXPECT_EQ(ui.messages.size(), size > limit ? 1u : 0u) << size;
    }
}

// /proc/self/pagemap tells a size of 0 and holds gigabytes: the bytes are
// counted as they are read, and the file is refused at the limit.
TEST_F(TaskFileOnDisk, AFileWhoseSizeIsNotToldIsRefusedAtTheLimitWhileReading)
{
    const std::string path = "/proc/self/pagemap";
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || info.st_size != 0 || access(path.c_str(), R_OK) != 0)
        GTEST_SKIP() << path << " is not there to read";
    RecordingUi ui;
    std::list<TaskInfo> tasks;
    TaskFileStop stop;
    bool opened = false;
    EXPECT_EQ(LoadTaskFile(path, tasks, &stop, &opened, SmallLimits(1 << 20)), "");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(stop.tooLarge);
    // Refusal for size is an outcome of its own and is not also reported as a record that failed.
    EXPECT_FALSE(stop.stoppedEarly);
    EXPECT_TRUE(tasks.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, TaskFileTooLargeText(path, 1 << 20));
    EXPECT_NE(ui.messages[0].text.find("1 MiB (1048576 bytes)"), std::string::npos);
}

// A file of zero bytes is one label token; only its first bytes are kept.
TEST_F(TaskFileOnDisk, ASparseFileOfZerosIsOneLabelToken)
{
    const std::string path = m_dir + "/tasks.txt";
    // Zero bytes are not blanks, so all 16 MiB form one token. The end of the file then comes
    // where a record would begin, which is no early stop.
    WriteSparse(path, 16 << 20);
    RecordingUi ui;
    std::list<TaskInfo> tasks;
    TaskFileStop stop;
    EXPECT_EQ(LoadTaskFile(path, tasks, &stop), std::string(MAX_TOKEN_LENGTH, '\0'));
    EXPECT_TRUE(tasks.empty());
    EXPECT_FALSE(stop.stoppedEarly);
    EXPECT_TRUE(ui.messages.empty());
}

// A number of 128 MiB of digits is read without holding it.
TEST_F(TaskFileOnDisk, AHugeNumberTokenIsReadInBoundedMemory)
{
    const std::string path = m_dir + "/tasks.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << "CPU\n1 a ";
        // The zeros are written in 128 blocks of 1 MiB, and the 5 written after them continues the
        // same run: one period of 134217729 digits with the value 5.
        const std::string block(1 << 20, '0');
        for (int i = 0; i < 128; ++i)
            out << block;
        out << "5 0 1 0 1\n";
    }
    // The reset comes after the file is written, so that the memory used for writing does not
    // raise the peak from which the growth is measured.
    if (!ResetPeak() || PeakKib() < 0)
        GTEST_SKIP() << "the system does not tell the peak memory";
    const long before = PeakKib();
    RecordingUi ui;
    std::list<TaskInfo> tasks;
    EXPECT_EQ(LoadTaskFile(path, tasks), "CPU");
    const long grown = PeakKib() - before;
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks.front().period, 5);
    // The bound is 16 MiB, an eighth of the digits in the file, so holding the whole token would
    // exceed it.
    EXPECT_LT(grown, 16 * 1024) << "KiB more at the peak";
}

TEST_F(TaskFileOnDisk, ALongReadingReportsItsProgressInBytes)
{
    const std::string path = m_dir + "/tasks.txt";
    std::string text = "CPU\n1 a 5 0 1 0 1\n";
    // Line breaks pad the text to 200000 bytes and the second record makes it 200015, enough for
    // 12 full steps of 16384. The second task is found only if the reading goes on past the
    // reports.
    text.resize(200000, '\n');
    text += "2 b 10 0 1 0 2\n";
    std::ofstream(path, std::ios::binary) << text;
    RecordingUi ui;
    std::list<TaskInfo> tasks;
    EXPECT_EQ(LoadTaskFile(path, tasks, nullptr, nullptr, SmallLimits(MAX_TASK_FILE_BYTES, 16384)), "CPU");
    EXPECT_EQ(tasks.size(), 2u);
    ASSERT_GE(ui.progress.size(), 3u);
    double last = 0;
    for (const RecordingUi::Progress& p : ui.progress) {
        EXPECT_EQ(p.stage, "Reading the task file " + path);
        EXPECT_EQ(p.total, static_cast<double>(text.size()));
        // Strictly greater, starting from 0: there is no report before the first byte and none
        // that repeats an amount.
        EXPECT_GT(p.done, last);
        EXPECT_LE(p.done, p.total);
        last = p.done;
    }
    // All reports belong to a single computation, which must be ended as often as it is started.
    EXPECT_EQ(ui.computationsStarted, 1);
    EXPECT_EQ(ui.computationsEnded, 1);
    EXPECT_TRUE(ui.messages.empty());

    // A file shorter than one step is read without a computation.
    RecordingUi quiet;
    // Emptied so that the two tasks counted below come from this reading alone.
    tasks.clear();
    LoadTaskFile(path, tasks, nullptr, nullptr, SmallLimits(MAX_TASK_FILE_BYTES, 1 << 20));
    EXPECT_EQ(tasks.size(), 2u);
    EXPECT_TRUE(quiet.progress.empty());
    EXPECT_EQ(quiet.computationsStarted, 0);
}

TEST_F(TaskFileOnDisk, ACancelledReadingKeepsNothing)
{
    const std::string path = m_dir + "/tasks.txt";
    std::string text = "CPU\n1 a 5 0 1 0 1\n";
    text.resize(200000, ' ');
    text += "2 b 10 0 1 0 2\n";
    std::ofstream(path, std::ios::binary) << text;
    RecordingUi ui;
    // Cancels at the second report. The first record lies in the first 18 bytes, far before that
    // point, so the empty list shows that tasks already read are dropped along with the label.
    ui.stopAtProgress = 2;
    std::list<TaskInfo> tasks;
    TaskFileStop stop;
    EXPECT_EQ(LoadTaskFile(path, tasks, &stop, nullptr, SmallLimits(MAX_TASK_FILE_BYTES, 16384)), "");
    EXPECT_TRUE(tasks.empty());
    EXPECT_TRUE(stop.cancelled);
    // A cancel is kept apart from a failed record, so a caller can tell the user's choice from a
    // fault in the file.
    EXPECT_FALSE(stop.stoppedEarly);
    EXPECT_EQ(ui.progress.size(), 2u) << "no report after the cancel";
    EXPECT_TRUE(ui.messages.empty()) << "the user knows";
    // The computation has to be ended on the cancelled path too, not only after a full reading.
    EXPECT_EQ(ui.computationsEnded, 1);
}
