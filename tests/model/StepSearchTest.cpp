// The search from a hint against std::partition_point: on sorted lists with
// long runs of one value, for every threshold and every hint (before, inside
// and beyond the list), it must give the same index.
#include "model/StepSearch.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks FirstFromHint by exhaustive comparison: for one list per case, the test body walks the
// thresholds and starting hints and compares the returned index with the one a binary search over
// the same list gives. The lists ascend, so the predicate value >= threshold turns from false to
// true at most once, which both searches rely on. The predicate given to FirstFromHint also
// reports a question about an index outside the list.
struct StepSearchCase {
    const char* name;
    std::vector<int> values; // in order
};

class StepSearch : public ::testing::TestWithParam<StepSearchCase> {};

TEST_P(StepSearch, GivesThePartitionPointFromEveryHint)
{
    const std::vector<int>& v = GetParam().values;
    const size_t n = v.size();
    // Runs from below the least value to one above the greatest. For {1, 2} the thresholds -1 to 3
    // expect the indexes 0, 0, 0, 1, 2.
    for (int threshold = -1; threshold <= (v.empty() ? 0 : v.back() + 1); ++threshold) {
        const auto holds = [threshold](int value) { return value >= threshold; };
        const size_t expected = static_cast<size_t>(
            std::partition_point(v.begin(), v.end(), [&](int x) { return !holds(x); }) - v.begin());
        for (size_t hint = 0; hint <= n + 2; ++hint) {
            const size_t found = FirstFromHint(n, hint, [&](size_t i) {
                EXPECT_LT(i, n) << "read beyond the list";
                return holds(v[i]);
            });
            ASSERT_EQ(found, expected) << "threshold " << threshold << " hint " << hint;
        }
    }
}

std::vector<int> Runs(int values, int length)
{
    std::vector<int> v;
    // Values are doubled so that odd thresholds fall between two runs: Runs(4, 40) holds 0, 2, 4
    // and 6, forty times each.
    for (int x = 0; x < values; ++x)
        v.insert(v.end(), static_cast<size_t>(length), x * 2);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Lists, StepSearch,
                         ::testing::Values(StepSearchCase{"Empty", {}}, StepSearchCase{"One", {3}},
                                           StepSearchCase{"Two", {1, 2}}, StepSearchCase{"Distinct", Runs(37, 1)},
                                           StepSearchCase{"ShortRuns", Runs(20, 3)},
                                           StepSearchCase{"LongRuns", Runs(4, 40)},
                                           StepSearchCase{"OneValue", Runs(1, 70)}),
                         [](const ::testing::TestParamInfo<StepSearchCase>& info) { return info.param.name; });

} // namespace
