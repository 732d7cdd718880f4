/*
 * Checks the text that FormatValue and FormatNumber produce, mostly through tables of value and
 * expected string that gtest turns into one named test per row. FormatValue hands back a pointer
 * into a buffer shared by its calls, so a result has to be compared or copied before the next
 * call. FormatNumber writes into an array the caller supplies, sized by FORMAT_NUMBER_BUFFER.
 * Separate tests cover what the tables leave out: the shared buffer, huge values, infinity and
 * NaN, and the largest float.
 */
#include "chart/NumberFormat.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

struct FormatValueCase {
    double value;
    const char* text;
};

class FormatValueTable : public ::testing::TestWithParam<FormatValueCase> {};

TEST_P(FormatValueTable, FourDecimalsWithoutTrailingZerosOrPoint)
{
    EXPECT_STREQ(FormatValue(GetParam().value), GetParam().text) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatValueTable,
                         ::testing::Values(FormatValueCase{2.5, "2.5"}, FormatValueCase{2, "2"},
                                           FormatValueCase{100, "100"}, FormatValueCase{0, "0"},
                                           FormatValueCase{4e-5, "0"}, FormatValueCase{1e-5, "0"},
                                           FormatValueCase{-1.25, "-1.25"}, FormatValueCase{1.23456, "1.2346"},
                                           FormatValueCase{12345.678, "12345.678"},
                                           FormatValueCase{10, "10"}, // zeros before the point stay
                                           FormatValueCase{1000000, "1000000"}),
                         [](const auto& info) { return CaseName(info.index, info.param.text); });

TEST(FormatValue, SharesOneBufferBetweenCalls)
{
    // Both pointers are kept on purpose: the second call overwrites the first result, so the first
    // pointer now reads "7" and no longer "1.5".
    const char* first = FormatValue(1.5);
    const char* second = FormatValue(7);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "7");
}

// "%-6.4lf" of 1e300 is over 300 characters: far more than the 64 the
// formatter once had room for.
TEST(FormatValue, HugeValuesFitTheBufferWhole)
{
    for (double v : {1e300, -1e300, DBL_MAX, -DBL_MAX, 1e58}) {
        char expected[400];
        // Doubles this large have no fraction, so printing no decimals loses nothing. DBL_MAX has
        // 309 digits, which with a sign and the terminator still fits in 400.
        std::snprintf(expected, sizeof expected, "%.0f", v); // the integer part; ".0000" goes
        const std::string text = FormatValue(v);
        EXPECT_EQ(text, expected) << v;
        EXPECT_LT(text.size(), static_cast<size_t>(FORMAT_VALUE_BUFFER));
    }
    EXPECT_GT(std::strlen(FormatValue(1e300)), 300u);
}

TEST(FormatValue, InfinityAndNanKeepTheLibraryText)
{
    // The minimum width of six pads on the right: "inf" gets three blanks and "-inf" two. Trimming
    // zeros does not remove them.
    EXPECT_STREQ(FormatValue(HUGE_VAL), "inf   ");
    EXPECT_STREQ(FormatValue(-HUGE_VAL), "-inf  ");
    EXPECT_EQ(std::string(FormatValue(std::nan(""))).substr(0, 3), "nan");
}

struct FormatNumberCase {
    int decimals;
    float value;
    const char* text;
};

class FormatNumberTable : public ::testing::TestWithParam<FormatNumberCase> {};

TEST_P(FormatNumberTable, WritesTheGivenDecimals)
{
    char out[FORMAT_NUMBER_BUFFER];
    FormatNumber(GetParam().decimals, out, GetParam().value);
    EXPECT_STREQ(out, GetParam().text) << GetParam().decimals << " " << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatNumberTable,
                         ::testing::Values(FormatNumberCase{2, 3.14159f, "3.14"}, FormatNumberCase{3, 2.0f, "2"},
                                           FormatNumberCase{2, 0.5f, "0.5"},
                                           FormatNumberCase{2, 1e-3f, "0."}, // small values keep the point
                                           FormatNumberCase{0, 7.6f, "8"}, FormatNumberCase{1, 1e-12f, "0"},
                                           FormatNumberCase{4, 0.12345f, "0.1235"},
                                           FormatNumberCase{7, 0.25f,
                                                            "0.25"}, // any other count formats five decimals
                                           FormatNumberCase{-1, 0.123456f, "0.12346"},
                                           FormatNumberCase{1, -2.25f, "-2.2"}, // the float -2.25 rounds to even
                                           FormatNumberCase{2, 123456.789f, "123456.79"}),
                         [](const auto& info) {
                             return CaseName(info.index,
                                             std::to_string(info.param.decimals) + " decimals " + info.param.text);
                         });

TEST(FormatNumber, LargestFloatFitsTheBuffer)
{
    char out[FORMAT_NUMBER_BUFFER];
    FormatNumber(0, out, FLT_MAX);
    // FLT_MAX written without decimals is 39 digits long, while the same magnitude with four
    // decimals comes out in exponent form.
    EXPECT_EQ(std::strlen(out), 39u);
    FormatNumber(4, out, -FLT_MAX);
    EXPECT_STREQ(out, "-3.40282346639e+38");
}
