// Writing task records back: what is written reads back to the same label and
// records bit for bit, and field values convert exactly as the reader does.
#include "model/TaskFileWriter.h"
#include "CaseName.h"
#include "model/TaskEdits.h"
#include "model/TaskFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace {

// Lets the tests compare doubles by representation, since == holds for 0.0 and -0.0 and would let
// a lost sign pass. memcpy is the defined way to read a double's bytes as an integer.
uint64_t BitsOfDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// A finite double from the whole range: random bit patterns (subnormals,
// huge values, negative zero) mixed with the short decimals a file holds.
double GeneratedNumber(std::mt19937_64& random)
{
    switch (random() % 4) {
    case 0: {
        double v;
        // Patterns with all exponent bits set are infinities and NaNs, 1 in 2048 of the draws, so
        // the loop seldom goes round twice.
        do {
            const uint64_t bits = random();
            std::memcpy(&v, &bits, sizeof v);
        } while (!std::isfinite(v));
        return v;
    }
    case 1: return static_cast<double>(random() % 1000) / 10.0;
    case 2: return random() % 2 ? -0.0 : std::numeric_limits<double>::denorm_min();
    // An integer below a million fits a double exactly and ldexp only moves its exponent, here by
    // -100 to 99, so these values have few significant bits at widely differing scales.
    default: return std::ldexp(static_cast<double>(random() % 1000000), static_cast<int>(random() % 200) - 100);
    }
}

// A token the reader keeps whole: 1 to MAX_TOKEN_LENGTH bytes, none white.
std::string GeneratedToken(std::mt19937_64& random)
{
    const size_t length = 1 + random() % MAX_TOKEN_LENGTH;
    std::string token;
    while (token.size() < length) {
        const char c = static_cast<char>(random() % 256);
        // strchr also finds the terminating zero of its string, so for a zero byte the first
        // condition is false; the second lets it in all the same. White bytes are drawn again
        // without the token growing.
        if (!std::strchr(" \t\n\v\f\r", c) || c == '\0')
            token.push_back(c);
    }
    return token;
}

// Compares the seven fields a file holds and leaves out the others, such as start. The numbers
// must agree bit for bit, and because EXPECT goes on after a failure, one run shows each field
// that differs.
void ExpectSameRecord(const TaskInfo& a, const TaskInfo& b)
{
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(BitsOfDouble(a.period), BitsOfDouble(b.period)) << a.period;
    EXPECT_EQ(BitsOfDouble(a.deadline), BitsOfDouble(b.deadline)) << a.deadline;
    EXPECT_EQ(BitsOfDouble(a.computation), BitsOfDouble(b.computation)) << a.computation;
    EXPECT_EQ(BitsOfDouble(a.extra), BitsOfDouble(b.extra)) << a.extra;
    EXPECT_EQ(a.priority, b.priority);
}

} // namespace

TEST(TaskFileWriter, GeneratedRecordListsReadBackBitForBit)
{
    // The fixed seed gives the same lists on each run, so the round number in a failure message is
    // enough to find the case again.
    std::mt19937_64 random(20261218);
    for (int round = 0; round < 200; ++round) {
        const std::string label = GeneratedToken(random);
        std::list<TaskInfo> written;
        // 0 to 11 records, so a file with a label and no record is tried as well.
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            TaskInfo t;
            // Keeps the low 32 bits of the draw, so that ids, and priorities below, spread over
            // the whole int range, negative values included.
            t.id = static_cast<int>(static_cast<uint32_t>(random()));
            t.name = GeneratedToken(random);
            t.period = GeneratedNumber(random);
            t.deadline = GeneratedNumber(random);
            t.computation = GeneratedNumber(random);
            t.extra = GeneratedNumber(random);
            t.priority = static_cast<int>(static_cast<uint32_t>(random()));
            written.push_back(t);
        }
        // An empty answer means writable. The generators are meant to stay within the writer's
        // limits, so a reason here ends the test before any reading is judged.
        ASSERT_EQ(WhyNotWritable(label, written), "");
        std::list<TaskInfo> read;
        TaskFileStop stop;
        EXPECT_EQ(ReadTaskText(TaskFileText(label, written), read, &stop), label) << "round " << round;
        EXPECT_FALSE(stop.stoppedEarly) << "round " << round << ": line " << stop.line << " field " << stop.field;
        // Must be an ASSERT: the loop below steps b along with a and tests only a against its end,
        // so a shorter list would be read past its end.
        ASSERT_EQ(read.size(), written.size()) << "round " << round;
        for (auto a = written.begin(), b = read.begin(); a != written.end(); ++a, ++b)
            ExpectSameRecord(*a, *b);
    }
}

TEST(TaskFileWriter, OneRecordPerLineInTheShortestForm)
{
    TaskInfo t;
    t.id = 3;
    t.name = "Telemetry";
    t.period = 20;
    t.deadline = 0.1;
    t.computation = 4.5;
    t.extra = -0.0;
    t.priority = -2;
    t.start = 7; // no field of the file
    // The label has a line of its own and each record ends with a newline. 20 is written without a
    // decimal point, and -0 keeps its sign, without which the value would not read back bit for
    // bit.
    EXPECT_EQ(TaskFileText("CPU0", {t, t}), "CPU0\n3 Telemetry 20 0.1 4.5 -0 -2\n3 Telemetry 20 0.1 4.5 -0 -2\n");
    EXPECT_EQ(ShortestNumberText(1e300), "1e+300");
    // The smallest subnormal double: one digit is enough to read it back, although its value is
    // nearer 4.94e-324.
    EXPECT_EQ(ShortestNumberText(5e-324), "5e-324");
}

TEST(TaskFileWriter, RefusesWhatWouldNotReadBack)
{
    TaskInfo t;
    t.name = "ok";
    EXPECT_EQ(WhyNotWritable("CPU0", {t}), "");
    EXPECT_NE(WhyNotWritable("", {t}), "");
    // Label and fields are parted by white space alone, so a label of two words would push its
    // second word into the id of the first record.
    EXPECT_NE(WhyNotWritable("two words", {t}), "");
    t.name = "two words";
    EXPECT_NE(WhyNotWritable("CPU0", {t}), "");
    t.name = std::string(MAX_TOKEN_LENGTH + 1, 'x');
    EXPECT_NE(WhyNotWritable("CPU0", {t}), "");
    // Back to a good name, so that the infinite period is the only thing left to refuse.
    t.name = "ok";
    t.period = std::numeric_limits<double>::infinity();
    EXPECT_NE(WhyNotWritable("CPU0", {t}), "");
}

namespace {

// One text offered to one field; converts tells whether it must be taken. The name only labels the
// test.
struct FieldCase {
    const char* name;
    TaskField field;
    const char* text;
    bool converts;
};

// One byte longer than the reader keeps.
const char LONG_NAME[] =
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
// sizeof counts the terminating zero, so MAX_TOKEN_LENGTH + 1 characters make MAX_TOKEN_LENGTH + 2
// bytes. If the limit changes, the build stops here until the literal is adjusted.
static_assert(sizeof LONG_NAME == MAX_TOKEN_LENGTH + 2);

class ConvertField : public ::testing::TestWithParam<FieldCase> {};

} // namespace

TEST_P(ConvertField, AsTheReaderConvertsTheWholeText)
{
    const FieldCase& c = GetParam();
    TaskInfo record;
    std::string why;
    EXPECT_EQ(ConvertTaskField(c.field, c.text, record, &why), c.converts) << why;
    // A reason is given exactly when the text is refused; after a conversion it must be empty.
    EXPECT_EQ(why.empty(), c.converts) << why;
    if (!c.converts)
        return;
    // The value is the one a file holding the text in that field gives.
    std::string fields[] = {"1", "n", "1", "1", "1", "1", "1"};
    // The enumerators count the fields from 1 in file order, so Period, the third field, replaces
    // fields[2]. A new order of TaskField has to be followed by the array above.
    fields[static_cast<int>(c.field) - 1] = c.text;
    std::string text = "L";
    for (const std::string& f : fields)
        text += " " + f;
    std::list<TaskInfo> read;
    ReadTaskText(text, read, nullptr);
    ASSERT_EQ(read.size(), 1u);
    TaskInfo expected = read.front();
    // Starting from the record just read makes the other fields equal from the outset, so the
    // comparison turns on the one field converted here.
    TaskInfo got = read.front();
    ConvertTaskField(c.field, c.text, got, nullptr);
    ExpectSameRecord(got, expected);
}

// The refused numbers each fail in their own way: "8,0" and "1.5.5" leave text over, "1e" lacks
// the exponent's digits, 1e999 exceeds the largest double (about 1.8e308), and 2147483648 is one
// more than a 32-bit int holds.
INSTANTIATE_TEST_SUITE_P(
    TaskFileWriter, ConvertField,
    ::testing::Values(FieldCase{"Decimal", TaskField::Computation, "4.5", true},
                      FieldCase{"Exponent", TaskField::Period, "1e3", true},
                      FieldCase{"NegativeZero", TaskField::Extra, "-0", true},
                      FieldCase{"Comma", TaskField::Computation, "8,0", false},
                      FieldCase{"TwoPoints", TaskField::Period, "1.5.5", false},
                      FieldCase{"Infinity", TaskField::Deadline, "inf", false},
                      FieldCase{"Overflow", TaskField::Deadline, "1e999", false},
                      FieldCase{"HalfExponent", TaskField::Period, "1e", false},
                      FieldCase{"Empty", TaskField::Period, "", false},
                      FieldCase{"Spaces", TaskField::Period, "1 2", false},
                      FieldCase{"Priority", TaskField::Priority, "-7", true},
                      FieldCase{"PriorityFraction", TaskField::Priority, "7.5", false},
                      FieldCase{"PriorityBeyond32Bits", TaskField::Priority, "2147483648", false},
                      FieldCase{"IdLeadingZeros", TaskField::Id, "0007", true},
                      FieldCase{"Name", TaskField::Name, "Telemetry", true},
                      FieldCase{"NameWithSpace", TaskField::Name, "Tele metry", false},
                      FieldCase{"NameTooLong", TaskField::Name, LONG_NAME, false}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return CaseName(info.index, info.param.name); });

TEST(TaskEdits, ParsesNamesThatHoldDotsAndEquals)
{
    TaskEdit edit;
    ASSERT_TRUE(ParseTaskEdit("Telemetry.computation=4.5", edit));
    EXPECT_EQ(edit.task, "Telemetry");
    EXPECT_EQ(edit.field, "computation");
    EXPECT_EQ(edit.value, "4.5");
    // Neither the first dot nor the first equals sign divides this text: cutting there would give
    // the task a. The name runs up to the dot before the field, which leaves a.b=c, period and 3.
    ASSERT_TRUE(ParseTaskEdit("a.b=c.period=3", edit));
    EXPECT_EQ(edit.task, "a.b=c");
    EXPECT_EQ(edit.field, "period");
    EXPECT_EQ(edit.value, "3");
    std::string why;
    // An unknown field is refused while parsing, before there is a task list to apply the edit to.
    EXPECT_FALSE(ParseTaskEdit("Telemetry.colour=3", edit, &why));
    EXPECT_NE(why, "");
    EXPECT_FALSE(ParseTaskEdit("Telemetry", edit, &why));
}

TEST(TaskEdits, AppliesToEveryRecordOfTheNameOrToNone)
{
    std::list<TaskInfo> tasks;
    // Label P, then three records of id, name, period, deadline, computation, extra and priority.
    // Two of them are named A, with B between, so an edit that stops at the first match or runs on
    // to its neighbour shows up.
    ReadTaskText("P 1 A 10 0 2 0 1 2 B 20 0 3 0 2 3 A 30 0 4 0 3", tasks, nullptr);
    std::string why;
    EXPECT_TRUE(ApplyTaskEdit(tasks, {"A", "computation", "1.5"}, &why)) << why;
    // start can be edited although the task file has no field for it.
    EXPECT_TRUE(ApplyTaskEdit(tasks, {"B", "start", "2"}, &why)) << why;
    auto t = tasks.begin();
    EXPECT_EQ(t->computation, 1.5);
    EXPECT_EQ((++t)->computation, 3.0);
    EXPECT_EQ(t->start, 2.0);
    EXPECT_EQ((++t)->computation, 1.5);
    const std::list<TaskInfo> before = tasks;
    EXPECT_FALSE(ApplyTaskEdit(tasks, {"C", "period", "1"}, &why));
    EXPECT_NE(why.find("'C'"), std::string::npos) << why;
    // The name matches two records but the value does not convert, so the period 10 of the first
    // must still be there afterwards.
    EXPECT_FALSE(ApplyTaskEdit(tasks, {"A", "period", "8,0"}, &why));
    EXPECT_NE(why.find("8,0"), std::string::npos) << why;
    EXPECT_EQ(tasks.front().period, before.front().period);
}

TEST(TaskFileWriter, AStopSaysWhatTextStoppedTheReading)
{
    std::list<TaskInfo> tasks;
    TaskFileStop stop;
    ReadTaskText("CPU0\n1 a 10 0 1 0 1\n2 b 8,0 0 1 0 1\n", tasks, &stop);
    EXPECT_EQ(tasks.size(), 1u);
    EXPECT_TRUE(stop.stoppedEarly);
    EXPECT_EQ(stop.line, 3);
    EXPECT_EQ(stop.field, 4);
    EXPECT_EQ(stop.text, ",0");
    // At most 40 bytes of a long token; none at the end of the file.
    TaskFileStop longStop;
    ReadTaskText("CPU0\n1 a 10 0 1 0 " + std::string(100, 'x'), tasks, &longStop);
    EXPECT_EQ(longStop.text, std::string(40, 'x'));
    TaskFileStop endStop;
    ReadTaskText("CPU0\n1 a 10 0", tasks, &endStop);
    EXPECT_TRUE(endStop.stoppedEarly);
    EXPECT_EQ(endStop.text, "");
}
