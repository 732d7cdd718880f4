// CStr::Match against a reference matcher written from the definition ("?"
// any one character, "*" any run, the empty one included), on the table's
// cases and on many random patterns and texts. Three matchers must agree: the
// plain CStr (its iterative matcher), a derived class that replaces nothing
// (Match and MatchStar calling each other through the table of virtual
// operations, step by step as the algorithm is written) and the reference.
// MatchStar must also leave both pointers at the same places either way.
#include "util/Str.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Takes the path of virtual calls: any derived class does.
class StepwiseStr : public CStr {};

// Table of answers for every pair of pattern and text suffixes, filled from
// the ends: the definition of a match, nothing more.
bool ReferenceMatch(const std::string& pattern, const std::string& text)
{
    const size_t p = pattern.size();
    const size_t t = text.size();
    // matches[i][j]: pattern from i matches text from j.
    std::vector<std::vector<char>> matches(p + 1, std::vector<char>(t + 1, 0));
    matches[p][t] = 1;
    for (size_t i = p; i-- > 0;) {
        for (size_t j = t + 1; j-- > 0;) {
            if (pattern[i] == '*')
                matches[i][j] = matches[i + 1][j] || (j < t && matches[i][j + 1]);
            else if (j < t && (pattern[i] == '?' || pattern[i] == text[j]))
                matches[i][j] = matches[i + 1][j + 1];
        }
    }
    return matches[0][0] != 0;
}

std::string RandomString(std::mt19937& rng, const std::string& alphabet, int maxLength)
{
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string s;
    for (int n = length(rng); n > 0; --n)
        s += alphabet[pick(rng)];
    return s;
}

void ExpectAllAgree(const std::string& pattern, const std::string& text)
{
    CStr plain;
    StepwiseStr stepwise;
    const bool expected = ReferenceMatch(pattern, text);
    ASSERT_EQ(plain.Match(pattern.c_str(), text.c_str()), expected)
        << "plain: pattern '" << pattern << "' text '" << text << "'";
    ASSERT_EQ(stepwise.Match(pattern.c_str(), text.c_str()), expected)
        << "stepwise: pattern '" << pattern << "' text '" << text << "'";
}

// MatchStar from every "*" of the pattern and every text position.
void ExpectMatchStarAgrees(const std::string& pattern, const std::string& text)
{
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '*')
            continue;
        for (size_t j = 0; j <= text.size(); ++j) {
            CStr plain;
            StepwiseStr stepwise;
            const char* p1 = pattern.c_str() + i;
            const char* t1 = text.c_str() + j;
            const char* p2 = p1;
            const char* t2 = t1;
            const bool r1 = plain.MatchStar(&p1, &t1);
            const bool r2 = stepwise.MatchStar(&p2, &t2);
            ASSERT_EQ(r1, r2) << "pattern '" << pattern << "' from " << i << ", text '" << text << "' from " << j;
            ASSERT_EQ(p1 - pattern.c_str(), p2 - pattern.c_str())
                << "pattern '" << pattern << "' text '" << text << "'";
            ASSERT_EQ(t1 - text.c_str(), t2 - text.c_str()) << "pattern '" << pattern << "' text '" << text << "'";
        }
    }
}

struct Pair {
    const char* pattern;
    const char* text;
};

// The cases of the string table, and a few whose stars must give up text.
const Pair kTableCases[] = {
    {"a*c", "abc"},
    {"a*c", "ac"},
    {"a*c", "abd"},
    {"*", ""},
    {"", ""},
    {"?", ""},
    {"a?", "a"},
    {"*", "abc"},
    {"**", ""},
    {"?", "a"},
    {"??", "a"},
    {"", "a"},
    {"abc", "abc"},
    {"abc", "abd"},
    {"abc", "ab"},
    {"ab", "abc"},
    {"ABC", "abc"},
    {"a*", "a"},
    {"a*", ""},
    {"*a", "ba"},
    {"*ab", "aab"},
    {"*ab", "abb"},
    {"a**c", "abc"},
    {"a*?", "ab"},
    {"a*?", "a"},
    {"*?", ""},
    {"?*", ""},
    {"?*", "x"},
    {"*?*?*", "xy"},
    {"*?*?*", "x"},
    {"a*b*c", "aXbYc"},
    {"a*b*c", "aXcYb"},
    {"*x*", "abc"},
    {"*.txt", "task.txt"},
    {"*.txt", "task.txs"},
    {"*.txt", "a.txt.txt"},
    {"T?sk*", "Task 12"},
    {"*aab", "aaaab"},
    {"*ab*ab", "abxabyab"},
    {"*a*b", "abab"},
    {"*?b*a", "bbab"},
    {"*ba*", "bbba"},
    {"*a?a*a", "aaaa"},
};

} // namespace

TEST(StrMatchReference, TableCasesAgree)
{
    for (const Pair& c : kTableCases) {
        ExpectAllAgree(c.pattern, c.text);
        ExpectMatchStarAgrees(c.pattern, c.text);
    }
}

TEST(StrMatchReference, RandomPatternsAndTextsAgree)
{
    std::mt19937 rng(20261215);
    for (int i = 0; i < 20000; ++i) {
        const std::string pattern = RandomString(rng, "ab?*", 8);
        const std::string text = RandomString(rng, "ab", 9);
        ExpectAllAgree(pattern, text);
        if (i % 10 == 0)
            ExpectMatchStarAgrees(pattern, text);
    }
}

TEST(StrMatchReference, RandomPatternsOverAWiderAlphabetAgree)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i) {
        const std::string pattern = RandomString(rng, "abc?**", 12);
        const std::string text = RandomString(rng, "abc\xff", 14);
        ExpectAllAgree(pattern, text);
    }
}
