// The shortest time within a pixel: what the time cursor and the measuring
// markers write.
#include "model/TimeRounding.h"

#include "CaseName.h"
#include "model/TimeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

struct RoundingCase {
    const char* what;
    double value;
    double tolerance;
    const char* text; // TimeText of the answer
};

// gtest calls this to print a parameter; without it a failure would show the struct as raw bytes.
void PrintTo(const RoundingCase& c, std::ostream* os)
{
    *os << c.what;
}

class TimeRoundingTable : public ::testing::TestWithParam<RoundingCase> {};

} // namespace

TEST_P(TimeRoundingTable, TakesTheFewestDigitsWithinTheTolerance)
{
    const RoundingCase& c = GetParam();
    const double rounded = ShortestTimeWithin(c.value, c.tolerance);
    EXPECT_EQ(TimeText(rounded), c.text);
    // The small factor allows for rounding in the subtraction, which could put an answer lying
    // right on the tolerance just beyond it.
    EXPECT_LE(std::fabs(rounded - c.value), c.tolerance * (1 + 1e-12));
}

// For 1234.5 and a tolerance of 10, 1200 is 34.5 away and too far, while 1230 is 4.5 away and is
// taken. With a tolerance of 100 the 34.5 is allowed, but 1000, 234.5 away, is not, hence 1200.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeRoundingTable,
    ::testing::Values(RoundingCase{"just below a whole", 9.996, 0.01, "10"},
                      RoundingCase{"just above a whole", 10.004, 0.01, "10"},
                      RoundingCase{"two decimals", 7.353, 0.005, "7.35"}, RoundingCase{"tens", 1234.5, 10, "1230"},
                      RoundingCase{"coarse pixel takes a round hundred", 1234.5, 100, "1200"},
                      RoundingCase{"small time", 0.00581234, 0.00001, "0.00581"},
                      RoundingCase{"the time in full when nothing shorter fits", 0.0058, 0.000001, "0.0058"},
                      RoundingCase{"zero inside the pixel", 0.003, 0.01, "0"},
                      RoundingCase{"negative", -2.4991, 0.001, "-2.5"},
                      RoundingCase{"tolerance larger than the value", 3, 50, "0"}),
    [](const ::testing::TestParamInfo<RoundingCase>& info) { return CaseName(info.index, info.param.what); });

// A tolerance of zero, below zero or NaN leaves nothing to round to, so the value must come back
// unchanged, digit for digit. An infinite value stays infinite even with a usable tolerance.
TEST(TimeRounding, WithoutToleranceTheValueStays)
{
    EXPECT_EQ(ShortestTimeWithin(7.353, 0), 7.353);
    EXPECT_EQ(ShortestTimeWithin(7.353, -1), 7.353);
    EXPECT_EQ(ShortestTimeWithin(7.353, std::numeric_limits<double>::quiet_NaN()), 7.353);
    EXPECT_TRUE(std::isinf(ShortestTimeWithin(std::numeric_limits<double>::infinity(), 0.1)));
}
