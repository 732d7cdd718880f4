// The task-file reader: formatted-input semantics conversion by conversion.
#include "model/TaskFile.h"
#include "CaseName.h"
#include "RecordingUi.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    EXPECT_EQ(t.deadline, 0);
    EXPECT_EQ(t.computation, 2);
    EXPECT_EQ(t.extra, 0.5);
    EXPECT_EQ(t.priority, 3);
    EXPECT_EQ(t.start, 0.0);
    EXPECT_FALSE(r.stop.stoppedEarly);
}

TEST(TaskFile, LineBreaksCarryNoMeaning)
{
    Read oneLine = ReadText("CPU 1 a 5 0 1 0 1 2 b 10 0 2 0 2");
    Read split = ReadText("CPU\n1 a 5\n0 1\n\n0 1 2\tb 10 0 2 0\r\n2\r\n");
    EXPECT_EQ(Names(oneLine), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Names(split), Names(oneLine));
    EXPECT_EQ(split.tasks.back().priority, 2);
}

TEST(TaskFile, ANumberStopsAtTheFirstCharacterThatCannotContinueIt)
{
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
    EXPECT_FALSE(labelOnly.stop.stoppedEarly);
    Read empty = ReadText(" \n\t ");
    EXPECT_EQ(empty.label, "");
    EXPECT_TRUE(empty.tasks.empty());
}

TEST(TaskFile, TrailingIncompleteRecordIsDropped)
{
    Read r = ReadText("L 1 a 5 0 1 0 1\n2 b 10 0 2 0");
    EXPECT_EQ(Names(r), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(r.stop.stoppedEarly);
    EXPECT_EQ(r.stop.field, 7);
    EXPECT_EQ(r.stop.reason, "end of file");
}

TEST(TaskFile, NonNumericTokenEndsReadingEvenBeforeGoodRecords)
{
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
    Read r = ReadText("L 1 a 5 0 1 0 4294967296 2 b 5 0 1 0 1");
    EXPECT_TRUE(r.tasks.empty());
    EXPECT_EQ(r.stop.field, 7);
}

TEST(TaskFile, LongTokensAreCutAndTheirRestSkipped)
{
    const std::string longLabel(1000, 'L');
    const std::string longName(1000, 'n');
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
    Read l = ReadText("L 1 " + latin1 + " 5 0 1 0 1\n");
    ASSERT_EQ(l.tasks.size(), 1u);
    EXPECT_EQ(l.tasks.front().name, latin1.substr(0, MAX_TOKEN_LENGTH));
}

TEST(TaskFile, FileEndingInsideANumber)
{
    Read r = ReadText("L 1 a 5 0 1 0 1\n2 b 5 0 1 0 1");
    EXPECT_EQ(r.tasks.size(), 2u);
    Read cut = ReadText("L 1 a 5 0 1 0 1\n2 b 5 0 1e");
    EXPECT_EQ(cut.tasks.size(), 1u);
    EXPECT_EQ(cut.stop.field, 5);
}

TEST(TaskFile, NulBytesAreOrdinaryCharactersOfAToken)
{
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
        char dir[] = "/tmp/chronalis-taskfile-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
    }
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
