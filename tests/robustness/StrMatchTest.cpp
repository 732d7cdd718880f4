// CStr::Match with many stars: found by the fuzz target as an input that ran
// for minutes. The backtracking of a star tries every later text position
// again for each further star, so unless the answers for pattern and text
// positions already worked out are remembered, the work grows exponentially
// with the stars.
// The calls are counted through the table of virtual operations, where
// MatchStar reaches Match, so the test needs no clock: a matcher whose work
// grows polynomially stays far below the limit, the exponential one reaches
// it at once and is cut off there.
#include "util/Str.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CountingStr : public CStr {
public:
    explicit CountingStr(long limit) : m_limit(limit) {}
    bool Match(const char* pattern, const char* text) override
    {
        if (++calls > m_limit)
            return false; // stop exploring: the count has already failed the test
        return CStr::Match(pattern, text);
    }
    long calls = 0;

private:
    long m_limit;
};

struct StarCase {
    const char* name;
    std::string pattern;
    std::string text;
    bool matches;
};

std::ostream& operator<<(std::ostream& os, const StarCase& c)
{
    return os << c.name;
}

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

class ManyStars : public ::testing::TestWithParam<StarCase> {};

TEST_P(ManyStars, WorkGrowsPolynomially)
{
    const StarCase& c = GetParam();
    const long p = static_cast<long>(c.pattern.size()) + 1;
    const long t = static_cast<long>(c.text.size()) + 1;
    const long limit = 4 * p * t * t;
    CountingStr s(limit);
    const bool matched = s.Match(c.pattern.c_str(), c.text.c_str());
    ASSERT_LE(s.calls, limit) << "Match made more calls than a polynomial matcher needs: its backtracking "
                                 "works out the same pattern and text positions again and again";
    EXPECT_EQ(matched, c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    FuzzFinding, ManyStars,
    ::testing::Values(StarCase{"NoMatch", Repeat("*a", 8) + "b", std::string(40, 'a'), false},
                      StarCase{"MatchAtTheEnd", Repeat("*a", 8) + "b", std::string(40, 'a') + "b", true},
                      StarCase{"QuestionMarks", Repeat("*?a", 6) + "c", std::string(40, 'a'), false},
                      // The fuzzer's input, cut to what still shows it.
                      StarCase{"FuzzerInput",
                               "**\xff*\xff*\xff*\xff\xff**\xff*\xff"
                               "b",
                               std::string(48, '\xff'), false}),
    [](const ::testing::TestParamInfo<StarCase>& info) { return std::string(info.param.name); });

} // namespace

// The plain string's own matcher, found slow by the hostile-input round: a
// pattern of hundreds of stars against a long text took seconds, and one of
// a hundred thousand stars overflowed the stack (a call per star). Its time
// is measured in the benchmarks; here the answers, and that it returns.
TEST(PlainMatch, HundredsOfStarsAgainstALongText)
{
    CStr s;
    const std::string pattern = "*" + Repeat("a*", 300) + "b";
    EXPECT_FALSE(s.Match(pattern.c_str(), std::string(600, 'a').c_str()));
    EXPECT_TRUE(s.Match(pattern.c_str(), (std::string(600, 'a') + "b").c_str()));
    EXPECT_FALSE(s.Match(pattern.c_str(), (std::string(299, 'a') + "b").c_str()));
}

TEST(PlainMatch, AHundredThousandStarsNeedNoDeepStack)
{
    CStr s;
    const std::string stars(100000, '*');
    EXPECT_TRUE(s.Match(stars.c_str(), "anything"));
    EXPECT_FALSE(s.Match((stars + "b").c_str(), std::string(1000, 'a').c_str()));
    EXPECT_TRUE(s.Match((Repeat("*a", 50000) + "*").c_str(), std::string(50000, 'a').c_str()));
    EXPECT_FALSE(s.Match((Repeat("*a", 50000) + "*").c_str(), std::string(49999, 'a').c_str()));
}
