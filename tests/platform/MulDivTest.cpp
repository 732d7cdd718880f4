/*
 * Runs MulDiv over a fixed table of operands and expected results, one separately named test per
 * row.
 */
#include "platform/MulDiv.h"

#include "CaseName.h"

#include <gtest/gtest.h>

// One row: expected is a * b / c rounded to nearest, or -1 for a zero divisor or a quotient
// outside int. No row has a true quotient of -1, so here -1 means rejection.
struct MulDivCase {
    int a, b, c, expected;
};

class MulDivTable : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTable, RoundsHalvesAwayFromZeroAndRejectsOverflow)
{
    const MulDivCase& k = GetParam();
    EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.expected) << k.a << " * " << k.b << " / " << k.c;
}

// Only the quotient has to fit: 2147483647 * 2 / 2 is accepted though its product exceeds int,
// while 46341 * 46341 / 1 = 2147488281 is rejected. The lowest int is written -2147483647 - 1
// because 2147483648 is too large for an int literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, MulDivTable,
    ::testing::Values(MulDivCase{2960, 1000, 1000, 2960}, MulDivCase{2960, 1250, 1000, 3700},
                      MulDivCase{5, 1, 2, 3},   // 2.5 rounds up
                      MulDivCase{-5, 1, 2, -3}, // -2.5 rounds away from zero
                      MulDivCase{5, -1, 2, -3}, MulDivCase{-5, -1, 2, 3}, MulDivCase{5, 1, -2, -3},
                      MulDivCase{7, 1, 3, 2},                                   // 2.33 rounds down
                      MulDivCase{8, 1, 3, 3},                                   // 2.67 rounds up
                      MulDivCase{-7, 1, 3, -2}, MulDivCase{1, 1, 0, -1},        // division by zero
                      MulDivCase{0, 5, 0, -1}, MulDivCase{65536, 65536, 1, -1}, // 2^32 does not fit
                      MulDivCase{2147483647, 2, 2, 2147483647}, MulDivCase{-2147483647 - 1, 1, 1, -2147483647 - 1},
                      MulDivCase{-2147483647 - 1, -1, 1, -1}, // 2^31 does not fit
                      MulDivCase{46341, 46341, 1, -1},
                      MulDivCase{-2147483647 - 1, -2147483647 - 1, -2147483647 - 1,
                                 -2147483647 - 1}, // a divisor of magnitude 2^31
                      MulDivCase{2147483647, 2147483647, -2147483647 - 1, -2147483646},
                      MulDivCase{-3, -2147483647 - 1, -2147483647 - 1, -3},
                      MulDivCase{1022611, 2960, 1000, 3026929}),
    [](const auto& info) {
        const MulDivCase& k = info.param;
        // GoogleTest names allow only letters, digits and underscores, so words replace the
        // operators.
        return CaseName(info.index,
                        std::to_string(k.a) + " times " + std::to_string(k.b) + " by " + std::to_string(k.c));
    });
