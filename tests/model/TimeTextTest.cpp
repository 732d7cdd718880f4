// Times and durations as the user reads them: at most ten significant
// digits, no digits of rounding noise, whole numbers in full.
#include "model/TimeText.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

namespace {

struct TimeTextCase {
    const char* what;
    double value;
    const char* text;
};

void PrintTo(const TimeTextCase& c, std::ostream* os)
{
    *os << c.what;
}

struct DifferenceCase {
    const char* what;
    double later, earlier;
    const char* text;
};

void PrintTo(const DifferenceCase& c, std::ostream* os)
{
    *os << c.what;
}

std::string TenDigits(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

} // namespace

class TimeTextTable : public ::testing::TestWithParam<TimeTextCase> {};

TEST_P(TimeTextTable, WritesTheShortestFormOfTenDigits)
{
    const TimeTextCase& c = GetParam();
    const std::string text = TimeText(c.value);
    EXPECT_EQ(text, c.text) << "value " << ::testing::PrintToString(c.value);
    // What is shown reads back as the value rounded to ten digits, or as the
    // value itself where it is whole.
    const bool whole = std::fabs(c.value) < 1e15 && c.value == std::trunc(c.value);
    if (std::isfinite(c.value)) {
        EXPECT_EQ(std::strtod(text.c_str(), nullptr),
                  whole ? c.value : std::strtod(TenDigits(c.value).c_str(), nullptr))
            << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeTextTable,
    ::testing::Values(TimeTextCase{"whole", 25, "25"}, TimeTextCase{"zero", 0, "0"},
                      TimeTextCase{"negative zero", -0.0, "0"}, TimeTextCase{"negative whole", -7, "-7"},
                      // Whole numbers stay exact beyond ten digits, where %.10g has an exponent.
                      TimeTextCase{"eleven digit whole", 12345678901.0, "12345678901"},
                      TimeTextCase{"fifteen digit whole", 100000000000001.0, "100000000000001"},
                      TimeTextCase{"noise below", 0.005799999999996, "0.0058"},
                      TimeTextCase{"noise above", 0.0058000000000001, "0.0058"},
                      TimeTextCase{"sum noise", 0.1 + 0.2, "0.3"},
                      TimeTextCase{"negative noise", -0.0058000000000001, "-0.0058"},
                      TimeTextCase{"exact fraction", 2.5, "2.5"},
                      TimeTextCase{"ten digits kept", 1.000000001, "1.000000001"},
                      TimeTextCase{"eleventh digit dropped", 1.0000000001, "1"},
                      TimeTextCase{"rounds up a digit", 9.99999999996, "10"},
                      TimeTextCase{"large with fraction", 123456789.123, "123456789.1"},
                      TimeTextCase{"time with four decimals", 8195.5058, "8195.5058"},
                      // Small values without an exponent, as a task file writes them.
                      TimeTextCase{"ten to minus seven", 1e-7, "0.0000001"},
                      TimeTextCase{"noisy ten to minus seven", 1.0000000000003e-7, "0.0000001"},
                      TimeTextCase{"ten digits of a small value", 1.234567891e-7, "0.0000001234567891"},
                      TimeTextCase{"below a nanosecond", 3e-10, "3e-10"}, TimeTextCase{"huge", 1e20, "1e+20"},
                      TimeTextCase{"infinite", INFINITY, "inf"}, TimeTextCase{"not a number", NAN, "nan"}),
    [](const auto& info) { return CaseName(info.index, info.param.what); });

class TimeDifferenceTable : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(TimeDifferenceTable, DropsTheNoiseOfTheSubtraction)
{
    const DifferenceCase& c = GetParam();
    EXPECT_EQ(TimeDifferenceText(c.later, c.earlier), c.text)
        << ::testing::PrintToString(c.later) << " - " << ::testing::PrintToString(c.earlier);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeDifferenceTable,
    ::testing::Values(DifferenceCase{"whole", 25, 0, "25"}, DifferenceCase{"equal", 12, 12, "0"},
                      DifferenceCase{"small operands", 0.0158, 0.01, "0.0058"},
                      // A job's times late in a long chart: the difference of
                      // the two doubles is 0.0058000000008.
                      DifferenceCase{"large operands", 9002.7058000000015, 9002.7000000000007, "0.0058"},
                      DifferenceCase{"noise around zero", 0.3, 0.1 + 0.2, "0"},
                      DifferenceCase{"negative", 9002.7, 9002.7058000000015, "-0.0058"},
                      DifferenceCase{"small values", 3e-7, 1e-7, "0.0000002"},
                      DifferenceCase{"whole beyond ten digits", 20000000000, 5, "19999999995"},
                      DifferenceCase{"fraction kept", 10.25, 0.125, "10.125"},
                      DifferenceCase{"infinite", INFINITY, 0, "inf"}),
    [](const auto& info) { return CaseName(info.index, info.param.what); });

// The large operands above: plain ten-digit rounding of their difference
// shows its noise, which is what the difference text is there to drop.
TEST(TimeDifference, TenDigitRoundingAloneKeepsTheNoise)
{
    EXPECT_EQ(TenDigits(9002.7058000000015 - 9002.7000000000007), "0.005800000001");
    EXPECT_EQ(TimeText(9002.7058000000015 - 9002.7000000000007), "0.005800000001");
}
