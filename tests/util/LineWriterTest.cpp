// The buffered writer of the tool's listings: the same bytes printf's
// "%.17g" and "%d" would write.
#include "util/LineWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Printf17(double v)
{
    char text[64];
    // The longest result has 24 characters, as in -1.7976931348623157e+308: sign, 17 digits, point
    // and the five characters of the exponent. 64 bytes hold it with its NUL.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string Ours(double v)
{
    char text[kMaxNumberText];
    // The result of FormatG17 marks where the text ends, so the string does not depend on a
    // terminating NUL.
    return std::string(text, FormatG17(v, text));
}

// Everything the writer writes, read back from a temporary file.
class WrittenText {
public:
    WrittenText() : m_file(std::tmpfile()) {}
    ~WrittenText() { std::fclose(m_file); }
    FILE* Stream() { return m_file; }
    std::string Read()
    {
        std::string text;
        // Writing leaves the position at the end of the file. Rewinding also flushes what stdio
        // still holds, and a read may follow a write on the same stream only after such a step.
        std::rewind(m_file);
        char block[4096];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, m_file)) > 0)
            text.append(block, n);
        return text;
    }

private:
    FILE* m_file;
};

} // namespace

TEST(FormatG17, SpecialValuesAsPrintfWritesThem)
{
    // Values where notation or rounding turns. 1e16 is still written in full, 1e17 as 1e+17;
    // 0.0001 stays in fixed notation while 5e-5 takes an exponent. 9007199254740993 is 2^53 + 1,
    // which no double holds, so it becomes 9007199254740992; 99999999999999999 rounds to 1e17.
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            1.0 / 3.0,
                            1e-5,
                            12.5,
                            100,
                            1e16,
                            1e17,
                            123456789012345678.0,
                            9007199254740993.0,
                            18014398509481985.0,
                            1e300,
                            -1e-300,
                            DBL_MAX,
                            -DBL_MAX,
                            DBL_MIN,
                            DBL_TRUE_MIN,
                            4.9406564584124654e-320,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            5e-5,
                            0.0001,
                            1e-4 * 3,
                            99999999999999999.0};
    // Comparing texts instead of values lets a NaN equal itself and tells -0 from 0.
    for (const double v : cases)
        EXPECT_EQ(Ours(v), Printf17(v)) << Printf17(v);
}

// A large random sample: doubles from random bit patterns (subnormals and
// every exponent), integers around and above 2^53, and sums of periods as
// the schedule makes them.
TEST(FormatG17, RandomSampleAsPrintfWritesIt)
{
    std::mt19937_64 rng(20261215);
    int mismatches = 0;
    // Five mismatches end the loop, so a broken formatter does not flood the log.
    for (int i = 0; i < 300000 && mismatches < 5; ++i) {
        double v;
        switch (i % 4) {
        case 0: {
            const uint64_t bits = rng();
            std::memcpy(&v, &bits, sizeof v);
            break;
        }
        case 1: {
            const uint64_t bits = rng() & 0x800FFFFFFFFFFFFFULL; // subnormals and zeros of both signs
            std::memcpy(&v, &bits, sizeof v);
            break;
        }
        case 2:
            // The shift leaves 53 bits, which a double holds exactly, and ldexp changes only the
            // exponent, so nothing is rounded before the formatting under test.
            v = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 20)); // up to 2^73
            break;
        default: v = static_cast<double>(rng() % 100000) * 0.1 + static_cast<double>(rng() % 7) * 1e-5;
        }
        if (Ours(v) != Printf17(v)) {
            ++mismatches;
            ADD_FAILURE() << Printf17(v) << " written as " << Ours(v);
        }
    }
}

TEST(LineWriter, WritesTextNumbersAndIntegersInOrder)
{
    WrittenText file;
    {
        // No Flush is called here: leaving the block destroys the writer, and that must deliver
        // the buffered text before Read runs.
        CLineWriter out(file.Stream());
        out.Text("channel ");
        out.Integer(-2147483648LL);
        out.Char(' ');
        out.Number(0.1);
        out.Char(' ');
        out.Text(std::string("x"));
        out.Char('\n');
    }
    EXPECT_EQ(file.Read(), "channel -2147483648 0.10000000000000001 x\n");
}

// Lines that fill the buffer many times over, and one text longer than the
// buffer, arrive whole and in order.
TEST(LineWriter, LongOutputCrossesTheBufferWhole)
{
    WrittenText file;
    std::string expected;
    {
        CLineWriter out(file.Stream());
        for (int i = 0; i < 20000; ++i) {
            const double t = i * 0.7;
            out.Text("RELEASE ");
            out.Number(t);
            out.Char('\n');
            expected += "RELEASE " + Printf17(t) + "\n";
        }
        const std::string big(200000, 'z');
        out.Text(big);
        expected += big;
        out.Text("end");
        expected += "end";
        // The writer is destroyed after this flush; the comparison below would also show text
        // written a second time.
        EXPECT_TRUE(out.Flush());
    }
    EXPECT_EQ(file.Read(), expected);
}

TEST(LineWriter, FlushReportsAFailingStream)
{
    FILE* full = std::fopen("/dev/full", "w");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    {
        CLineWriter out(full);
        out.Text("text");
        // /dev/full can be opened, but writes to it fail for lack of space. Four bytes fit into
        // stdio's own buffer, so the failure shows only if Flush pushes them on to the device.
        EXPECT_FALSE(out.Flush());
    }
    std::fclose(full);
}
