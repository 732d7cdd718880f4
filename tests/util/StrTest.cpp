// Tests of the string class CStr: construction, assignment, appending,
// comparison, matching, number text, formatting and typed conversion, each
// with a table of its edge cases.
#include "util/Str.h"

#include "CaseName.h"
#include "RecordingUi.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Gives a null buffer a visible text of its own, because building a std::string from a null
// pointer is undefined. A test can thus tell the null state from a buffer that holds "".
std::string Text(const CStr& s)
{
    return s.GetString() ? s.GetString() : "<empty>";
}

// A string whose buffer is larger than its text: Format keeps a larger buffer.
CStr WithLargeBuffer(int bufferLength, const char* text)
{
    // The x's fix the buffer's size, then Format writes the shorter text into that buffer and
    // leaves the length alone: (100, "short") gives GetLength() 100 with a text of 5 characters.
    // The text must not be empty, since Format leaves the string unchanged for an empty result,
    // and must not be longer than bufferLength, or the buffer would grow.
    CStr s(std::string(static_cast<size_t>(bufferLength), 'x').c_str());
    EXPECT_EQ(s.Format("%s", text), static_cast<int>(std::strlen(text)));
    EXPECT_EQ(s.GetLength(), bufferLength);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// construction, assignment, appending, comparison

TEST(StrConstruct, DefaultIsEmpty)
{
    // A string without text has two states, which the tests keep apart: a null buffer, as here,
    // and a buffer that holds only the NUL. Both report length 0, so only GetString tells them
    // apart.
    CStr s;
    EXPECT_EQ(s.GetString(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(StrConstruct, FromTextCopies)
{
    char source[] = "abc";
    CStr s(source);
    // Changing the source afterwards shows that the string kept a copy and not the pointer.
    source[0] = 'z';
    EXPECT_STREQ(s.GetString(), "abc");
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_NE(s.GetString(), source);
}

TEST(StrConstruct, FromNullIsEmpty)
{
    CStr s(static_cast<const char*>(nullptr));
    EXPECT_EQ(s.GetString(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(StrConstruct, FromEmptyTextHoldsOneByteBuffer)
{
    // Empty text still gets a buffer, unlike a null pointer, so GetString can be used as a C
    // string here.
    CStr s("");
    ASSERT_NE(s.GetString(), nullptr);
    EXPECT_STREQ(s.GetString(), "");
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(StrConstruct, CopyOfEmptyIsEmpty)
{
    CStr empty;
    // Copy construction carries the null state over. Assigning from an empty string ends in the
    // same state but reports an assertion, as FromEmptyStringAssertsAndLeavesEmpty shows.
    CStr copy(empty);
    EXPECT_EQ(copy.GetString(), nullptr);
    EXPECT_EQ(copy.GetLength(), 0);
}

TEST(StrConstruct, CopyOfEmptyTextIsNotEmpty)
{
    CStr blank("");
    CStr copy(blank);
    ASSERT_NE(copy.GetString(), nullptr);
    EXPECT_STREQ(copy.GetString(), "");
}

TEST(StrConstruct, CopyHasOwnBuffer)
{
    CStr a("task");
    CStr b(a);
    EXPECT_STREQ(b.GetString(), "task");
    EXPECT_EQ(b.GetLength(), 4);
    // Separate buffers matter because each string may later rewrite or release its own.
    EXPECT_NE(a.GetString(), b.GetString());
}

TEST(StrConstruct, CopyTakesOthersLengthEvenWhenBufferIsLarger)
{
    CStr a = WithLargeBuffer(100, "short");
    CStr b(a);
    EXPECT_STREQ(b.GetString(), "short");
    // The copy constructor takes over the length 100 and does not measure the 5 characters of
    // "short". Assignment from a string does measure them, see
    // FromStringTakesTextLengthNotBufferLength.
    EXPECT_EQ(b.GetLength(), 100);
}

TEST(StrAssign, FromTextReplaces)
{
    CStr s("first");
    s = "second text";
    EXPECT_STREQ(s.GetString(), "second text");
    EXPECT_EQ(s.GetLength(), 11);
    // The second assignment is shorter than the first and must bring the length down from 11 to 1;
    // Format, in contrast, would keep the larger length.
    s = "x";
    EXPECT_STREQ(s.GetString(), "x");
    EXPECT_EQ(s.GetLength(), 1);
}

TEST(StrAssign, NullPointerLeavesEmpty)
{
    CStr s("abc");
    // Assigning a null pointer drops the old text and returns to the null state. The cast selects
    // the assignment from text.
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.GetString(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(StrAssign, EmptyTextIsNotEmptyAndReadsAsEmptyText)
{
    CStr s;
    s = "";
    ASSERT_NE(s.GetString(), nullptr);
    EXPECT_STREQ(s.GetString(), "");
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_FALSE(s.Differs(""));
}

TEST(StrAssign, FromOwnTextIsSafe)
{
    CStr s("abcdef");
    // The source lies inside the string's own buffer, two characters in. The new text must be
    // copied before the old buffer is released or overwritten, otherwise "cdef" would be read from
    // dead memory.
    s = s.GetString() + 2;
    EXPECT_STREQ(s.GetString(), "cdef");
    EXPECT_EQ(s.GetLength(), 4);
}

TEST(StrAssign, ReturnsItself)
{
    CStr s;
    CStr other("o");
    EXPECT_EQ(&(s = "t"), &s);
    EXPECT_EQ(&(s = other), &s);
}

TEST(StrAssign, FromStringCopiesText)
{
    // Collects the assertions raised during the test; the empty list at the end shows that
    // assigning from a string with text raises none.
    RecordingUi ui;
    CStr a("alpha");
    CStr b("b");
    b = a;
    EXPECT_STREQ(b.GetString(), "alpha");
    EXPECT_EQ(b.GetLength(), 5);
    EXPECT_NE(a.GetString(), b.GetString());
    EXPECT_TRUE(ui.assertions.empty());
}

TEST(StrAssign, FromStringTakesTextLengthNotBufferLength)
{
    CStr a = WithLargeBuffer(100, "short");
    CStr b;
    b = a;
    EXPECT_STREQ(b.GetString(), "short");
    // Assignment measures the text up to its NUL, so the 100 of the source's buffer is not passed
    // on.
    EXPECT_EQ(b.GetLength(), 5);
}

TEST(StrAssign, FromEmptyStringAssertsAndLeavesEmpty)
{
    RecordingUi ui;
    CStr empty;
    CStr s("abc");
    // The assertion is reported and the assignment then carries on: the old "abc" is gone and the
    // string is left in the null state.
    s = empty;
    EXPECT_EQ(s.GetString(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    ASSERT_EQ(ui.assertionConditions.size(), 1u);
    // The recorded condition is the source text of the asserted expression, so renaming the
    // parameter in the assignment operator breaks this comparison.
    EXPECT_EQ(ui.assertionConditions[0], "str != 0");
    ASSERT_EQ(ui.assertions.size(), 1u);
    EXPECT_NE(ui.assertions[0].find("Str.cpp"), std::string::npos) << ui.assertions[0];
}

TEST(StrAssign, SelfAssignmentLeavesUnchanged)
{
    RecordingUi ui;
    CStr s("same");
    const char* buffer = s.GetString();
    // Going through a reference keeps compilers from warning about a plain s = s.
    CStr& alias = s;
    s = alias;
    // The same pointer as before shows that nothing was released or allocated. Releasing the old
    // buffer first would destroy the very text to be copied.
    EXPECT_EQ(s.GetString(), buffer);
    EXPECT_STREQ(s.GetString(), "same");
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_TRUE(ui.assertions.empty());
}

TEST(StrAssign, SelfAssignmentKeepsLargerBuffer)
{
    CStr s = WithLargeBuffer(50, "abc");
    CStr& alias = s;
    s = alias;
    EXPECT_STREQ(s.GetString(), "abc");
    // Self-assignment must be recognised before the text is measured, or the length would fall
    // from 50 to 3.
    EXPECT_EQ(s.GetLength(), 50);
}

TEST(StrAppend, EmptyOperandLeavesText)
{
    CStr s("ab");
    CStr empty;
    // Appending a string in the null state counts as appending no characters; the null buffer must
    // not be read.
    s += empty;
    EXPECT_STREQ(s.GetString(), "ab");
    EXPECT_EQ(s.GetLength(), 2);
}

TEST(StrAppend, ToEmptyGivesOther)
{
    CStr s;
    CStr cd("cd");
    s += cd;
    EXPECT_STREQ(s.GetString(), "cd");
    EXPECT_EQ(s.GetLength(), 2);
}

TEST(StrAppend, JoinsBothTexts)
{
    CStr s("Task");
    CStr t(" 1");
    // Append returns the string itself, so calls can be chained. The argument is left as it was,
    // which the last check confirms.
    EXPECT_EQ(&s.Append(t), &s);
    EXPECT_STREQ(s.GetString(), "Task 1");
    EXPECT_EQ(s.GetLength(), 6);
    EXPECT_STREQ(t.GetString(), " 1");
}

TEST(StrAppend, TwoEmptiesGiveEmptyText)
{
    // A new buffer is always built: an empty string appended with an empty
    // one holds the text "" afterwards.
    CStr s;
    CStr empty;
    s += empty;
    ASSERT_NE(s.GetString(), nullptr);
    EXPECT_STREQ(s.GetString(), "");
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(StrAppend, ToItself)
{
    CStr s("ab");
    // Both operands share one buffer, so the joined text has to be complete before that buffer is
    // released. The length is 2 + 2 = 4.
    s += s;
    EXPECT_STREQ(s.GetString(), "abab");
    EXPECT_EQ(s.GetLength(), 4);
}

TEST(StrAppend, LengthIsSumOfBufferLengths)
{
    // Append sizes by m_nLength, so a larger buffer left by Format counts.
    CStr s = WithLargeBuffer(10, "ab");
    CStr cd("cd");
    s += cd;
    EXPECT_STREQ(s.GetString(), "abcd");
    // The length is 10 + 2 = 12 although the text has 4 characters: "cd" goes where the text "ab"
    // ends, not where its buffer ends.
    EXPECT_EQ(s.GetLength(), 12);
}

TEST(StrDiffers, EqualAndDifferentTexts)
{
    CStr abc("abc");
    // Differs answers true for unequal texts, the reverse of an equality test. The cases below
    // cover a changed character, a prefix in either direction and a difference in case.
    EXPECT_FALSE(abc.Differs("abc"));
    CStr abd("abd");
    EXPECT_TRUE(abd.Differs("abc"));
    EXPECT_TRUE(abc.Differs("ab"));
    EXPECT_TRUE(abc.Differs("abcd"));
    EXPECT_TRUE(abc.Differs("ABC"));
}

TEST(StrDiffers, EmptyReadsAsEmptyText)
{
    CStr empty;
    // The null state and the text "" compare alike here, although GetString tells them apart.
    EXPECT_FALSE(empty.Differs(""));
    EXPECT_TRUE(empty.Differs("a"));
    CStr blank("");
    EXPECT_FALSE(blank.Differs(""));
}

TEST(StrDiffers, ComparesBytesUnsigned)
{
    // The byte 0xE9 is negative where char is signed. It must still equal itself and differ from a
    // plain letter.
    CStr high("\xe9");
    EXPECT_TRUE(high.Differs("e"));
    EXPECT_FALSE(high.Differs("\xe9"));
}

// ---------------------------------------------------------------------------
// Match and MatchStar

struct MatchCase {
    // Match takes both pattern and text as arguments; the string it is called on supplies neither.
    const char* pattern;
    const char* text;
    bool expected;
};

class StrMatchTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(StrMatchTable, Matches)
{
    const MatchCase& k = GetParam();
    // The object's own text matches none of the patterns' subjects and must come out unchanged,
    // which shows that Match neither uses nor alters it.
    CStr s("unrelated own text");
    EXPECT_EQ(s.Match(k.pattern, k.text), k.expected) << "pattern '" << k.pattern << "' text '" << k.text << "'";
    EXPECT_STREQ(s.GetString(), "unrelated own text");
}

// Several cases need a star to give up its first choice. For "*ab*ab" in "abxabyab" the second
// star first finds "ab" at index 3, but "yab" is left over, so it has to go on to the "ab" at
// index 6. In "a*?" against "a" the star can take the empty run, yet nothing remains for "?", so
// the answer is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrMatchTable,
    ::testing::Values(
        // the edge cases of the matching rules
        MatchCase{"a*c", "abc", true}, MatchCase{"a*c", "ac", true}, MatchCase{"a*c", "abd", false},
        MatchCase{"*", "", true}, MatchCase{"", "", true}, MatchCase{"?", "", false}, MatchCase{"a?", "a", false},
        // more
        MatchCase{"*", "abc", true}, MatchCase{"**", "", true}, MatchCase{"?", "a", true},
        MatchCase{"??", "a", false}, MatchCase{"", "a", false}, MatchCase{"abc", "abc", true},
        MatchCase{"abc", "abd", false}, MatchCase{"abc", "ab", false}, MatchCase{"ab", "abc", false},
        MatchCase{"ABC", "abc", false}, MatchCase{"a*", "a", true}, MatchCase{"a*", "", false},
        MatchCase{"*a", "ba", true}, MatchCase{"*ab", "aab", true}, MatchCase{"*ab", "abb", false},
        MatchCase{"a**c", "abc", true}, MatchCase{"a*?", "ab", true}, MatchCase{"a*?", "a", false},
        MatchCase{"*?", "", false}, MatchCase{"?*", "", false}, MatchCase{"?*", "x", true},
        MatchCase{"*?*?*", "xy", true}, MatchCase{"*?*?*", "x", false}, MatchCase{"a*b*c", "aXbYc", true},
        MatchCase{"a*b*c", "aXcYb", false}, MatchCase{"*x*", "abc", false}, MatchCase{"*.txt", "task.txt", true},
        MatchCase{"*.txt", "task.txs", false}, MatchCase{"*.txt", "a.txt.txt", true},
        MatchCase{"T?sk*", "Task 12", true}, MatchCase{"*aab", "aaaab", true},
        MatchCase{"*ab*ab", "abxabyab", true}),
    [](const auto& info) {
        // GoogleTest wants parameter names that are unique and made of letters, digits and
        // underscores. Patterns are full of other characters, so the index goes along with the
        // text.
        return CaseName(info.index, std::string(info.param.pattern) + " in " + info.param.text);
    });

TEST(StrMatch, MatchStarAdvancesBothPointers)
{
    CStr s;
    const char* pattern = "*c";
    const char* text = "abc";
    // MatchStar takes the addresses of both pointers and moves them. It starts on a star and, on
    // success, leaves the pattern just behind it and the text at the place where the rest can
    // match: "*c" in "abc" skips "ab" and stops with both at "c".
    EXPECT_TRUE(s.MatchStar(&pattern, &text));
    EXPECT_STREQ(pattern, "c");
    EXPECT_STREQ(text, "c");
}

TEST(StrMatch, MatchStarAtTextEnd)
{
    CStr s;
    const char* pattern = "**";
    const char* text = "";
    // With no text left, a run of stars still succeeds because each can stand for nothing. In the
    // second call the "a" behind the star needs a character, so the answer is false.
    EXPECT_TRUE(s.MatchStar(&pattern, &text));
    pattern = "*a";
    text = "";
    EXPECT_FALSE(s.MatchStar(&pattern, &text));
}

namespace {

// Counts the calls that arrive through the table of virtual operations.
class CountingStr : public CStr {
public:
    // Each override counts and then names the base class explicitly. An unqualified call would
    // come back to the override and never end.
    bool Match(const char* pattern, const char* text) override
    {
        ++matchCalls;
        return CStr::Match(pattern, text);
    }
    bool MatchStar(const char** pattern, const char** text) override
    {
        ++starCalls;
        return CStr::MatchStar(pattern, text);
    }
    int matchCalls = 0;
    int starCalls = 0;
};

// A derived class whose Match always succeeds.
class AlwaysStr : public CStr {
public:
    // Replaces Match only, so a change in what MatchStar answers shows that it asks the override.
    bool Match(const char*, const char*) override { return true; }
};

} // namespace

TEST(StrMatch, MatchAndMatchStarCallEachOtherVirtually)
{
    CountingStr s;
    EXPECT_TRUE(s.Match("a*c", "abc"));
    // The pattern has one star, so MatchStar is entered once. The count for Match is only bounded
    // from below: the first call is the test's own, and any further one comes from inside
    // MatchStar.
    EXPECT_EQ(s.starCalls, 1);
    EXPECT_GT(s.matchCalls, 1); // MatchStar called Match through the table
}

TEST(StrMatch, ReplacedMatchIsUsedByMatchStar)
{
    AlwaysStr s;
    const char* pattern = "*zz";
    const char* text = "abc";
    // MatchStar asks the replaced Match, which succeeds everywhere, so it
    // stops at the first text character equal to the pattern's; with none,
    // the text runs out and the result is false.
    EXPECT_FALSE(s.MatchStar(&pattern, &text));
    // Now the text does contain the wanted character: "a" is passed over because it is not "b",
    // and the search stops at index 1.
    pattern = "*b";
    text = "abc";
    EXPECT_TRUE(s.MatchStar(&pattern, &text));
    EXPECT_STREQ(pattern, "b");
    EXPECT_STREQ(text, "bc");
}

// ---------------------------------------------------------------------------
// SetNumber

struct NumberCase {
    // The text is the exact result expected, so notation, trailing zeros and the point all count.
    double value;
    const char* text;
};

class StrSetNumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(StrSetNumberTable, WritesGcvtText)
{
    const NumberCase& k = GetParam();
    // Starts with a longer text than most results, so leftovers of the old text or length would
    // show.
    CStr s("previous");
    s.SetNumber(k.value);
    ASSERT_NE(s.GetString(), nullptr);
    EXPECT_STREQ(s.GetString(), k.text) << k.value;
    // The length follows the written text exactly; SetNumber keeps no spare room.
    EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(k.text)));
}

// Numbers get at most 16 significant digits, so 0.1 + 0.2, which is 0.30000000000000004, reads
// "0.3". Fixed notation covers decimal exponents -1 to 15: 0.1 stays fixed, 0.05 becomes "5.e-02",
// and 1e15 is written out while 1e16 is not. For 1.0000000000000695 the 17th digit is a 5, which
// rounds the text up to 1.000000000000070, and the zero is then dropped; rounding the value itself
// would end in 69.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrSetNumberTable,
    ::testing::Values(NumberCase{3.0, "3"}, NumberCase{0.5, "0.5"}, NumberCase{0.0, "0"}, NumberCase{-0.0, "-0"},
                      NumberCase{-2.5, "-2.5"}, NumberCase{100.0, "100"}, NumberCase{0.1, "0.1"},
                      NumberCase{0.1 + 0.2, "0.3"}, NumberCase{123.456, "123.456"},
                      NumberCase{1.0 / 3.0, "0.3333333333333333"}, NumberCase{2.0 / 3.0, "0.6666666666666666"},
                      NumberCase{1e15, "1000000000000000"}, NumberCase{1234567890123456.0, "1234567890123456"},
                      // exponent 16 and beyond, or below -1: exponent notation, the mantissa's
                      // trailing zeros removed but its point kept (as _gcvt writes it)
                      NumberCase{1e16, "1.e+16"}, NumberCase{12345678901234567.0, "1.234567890123457e+16"},
                      NumberCase{1e100, "1.e+100"}, NumberCase{0.05, "5.e-02"}, NumberCase{0.0123, "1.23e-02"},
                      NumberCase{-1e-5, "-1.e-05"}, NumberCase{1.5e-300, "1.5e-300"},
                      NumberCase{0.09999999999999999, "9.999999999999999e-02"},
                      NumberCase{DBL_MAX, "1.797693134862316e+308"},
                      // the runtime rounds the 17-digit text half up to 16 digits: this value
                      // is 1.00000000000006949..., 17 digits 1.0000000000000695
                      NumberCase{1.0000000000000695, "1.00000000000007"},
                      NumberCase{std::numeric_limits<double>::infinity(), "inf"},
                      NumberCase{-std::numeric_limits<double>::infinity(), "-inf"}),
    [](const auto& info) { return CaseName(info.index, info.param.text); });

TEST(StrSetNumber, ReplacesLargerBuffer)
{
    CStr s = WithLargeBuffer(40, "abc");
    // Unlike Format, SetNumber does not keep a larger buffer: the length falls from 40 to 4.
    s.SetNumber(7.25);
    EXPECT_STREQ(s.GetString(), "7.25");
    EXPECT_EQ(s.GetLength(), 4);
}

TEST(StrSetNumber, IndependentOfNumericLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale leaves the locale as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    CStr s;
    // With a decimal comma in force, the C library's printf would write "0,5" and its strtod would
    // stop reading "1.5" at the point. SetNumber, Format and Convert each have to keep the point.
    s.SetNumber(0.5);
    const std::string number = Text(s);
    const int length = s.Format("%.2f", 2.5);
    const std::string formatted = Text(s);
    CStr c("1.5");
    double d = 0;
    const bool ok = c.Convert(&d, 'd');
    // The locale is global to the process. It is restored before the checks, so these and the
    // later tests run under the saved one.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(number, "0.5");
    EXPECT_EQ(length, 4);
    EXPECT_EQ(formatted, "2.50");
    EXPECT_TRUE(ok);
    EXPECT_EQ(d, 1.5);
}

// ---------------------------------------------------------------------------
// Format

TEST(StrFormat, FortyCharactersGrowFromEmpty)
{
    const std::string forty(40, 'q');
    CStr s;
    // Starts from the null state: Format has no buffer to reuse and must allocate one of exactly
    // the result's length.
    EXPECT_EQ(s.Format("%s", forty.c_str()), 40);
    EXPECT_EQ(s.GetLength(), 40);
    EXPECT_EQ(Text(s), forty);
}

TEST(StrFormat, FortyCharactersGrowShorterBuffer)
{
    const std::string forty(40, 'q');
    CStr s("short");
    // The present buffer holds 5 characters, so it has to be replaced, and the length becomes that
    // of the new text.
    EXPECT_EQ(s.Format("%s", forty.c_str()), 40);
    EXPECT_EQ(s.GetLength(), 40);
    EXPECT_EQ(Text(s), forty);
}

TEST(StrFormat, FortyCharactersKeepLargerBuffer)
{
    const std::string forty(40, 'q');
    CStr s(std::string(60, 'x').c_str());
    const char* buffer = s.GetString();
    EXPECT_EQ(s.Format("%s", forty.c_str()), 40);
    // The return value is the number of characters written, 40, while GetLength goes on describing
    // the buffer, 60. Callers that need the text's length must use the return value or strlen.
    EXPECT_EQ(s.GetLength(), 60);
    EXPECT_EQ(s.GetString(), buffer);
    EXPECT_EQ(Text(s), forty);
}

TEST(StrFormat, EqualLengthKeepsBuffer)
{
    CStr s("abc");
    const char* buffer = s.GetString();
    // Three characters fit a buffer of length 3, because the length does not count the NUL. The
    // boundary belongs to the case that keeps the buffer.
    EXPECT_EQ(s.Format("%d", 123), 3);
    EXPECT_EQ(s.GetString(), buffer);
    EXPECT_STREQ(s.GetString(), "123");
    EXPECT_EQ(s.GetLength(), 3);
}

class StrFormatLengths : public ::testing::TestWithParam<int> {};

TEST_P(StrFormatLengths, AnyLengthAroundTheWorkSizes)
{
    const int n = GetParam();
    const std::string text(static_cast<size_t>(n), 'z');
    CStr s;
    EXPECT_EQ(s.Format("%s", text.c_str()), n);
    EXPECT_EQ(s.GetLength(), n);
    EXPECT_EQ(Text(s), text);
}

// Most lengths sit just below, at and just above 32, 64 and 128: a buffer of such a size holds a
// text one shorter, because of the NUL. Zero is absent, since an empty result leaves the string in
// the null state and is tested separately.
INSTANTIATE_TEST_SUITE_P(Lengths, StrFormatLengths,
                         ::testing::Values(1, 30, 31, 32, 33, 63, 64, 65, 127, 128, 1000, 100000));

TEST(StrFormat, EveryAttemptStartsFromTheFirstArgument)
{
    const std::string a(30, 'a');
    const std::string b(50, 'b');
    CStr s;
    // The result has 30 + 3 + 50 + 4 = 87 characters. If a first attempt runs out of room, the
    // next one must begin again with a fresh argument list; going on with a used va_list would
    // pair the formats with the wrong arguments.
    const int r = s.Format("%s|%d|%s|%.1f", a.c_str(), 7, b.c_str(), 2.5);
    const std::string expected = a + "|7|" + b + "|2.5";
    EXPECT_EQ(r, static_cast<int>(expected.size()));
    EXPECT_EQ(Text(s), expected);
}

TEST(StrFormat, EmptyResultLeavesStringUnchanged)
{
    CStr s("keep");
    // A result of no characters writes nothing, so Format cannot be used to clear a string: "keep"
    // stays, with its length.
    EXPECT_EQ(s.Format("%s", ""), 0);
    EXPECT_STREQ(s.GetString(), "keep");
    EXPECT_EQ(s.GetLength(), 4);

    CStr empty;
    // For the same reason a string in the null state stays null and does not become "".
    EXPECT_EQ(empty.Format("%s", ""), 0);
    EXPECT_EQ(empty.GetString(), nullptr);
}

TEST(StrFormat, NullFormatAssertsAndReturnsZero)
{
    RecordingUi ui;
    CStr s("keep");
    const char* volatile none = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The 0 is the same answer as for an empty result; only the reported assertion tells the two
    // apart.
    EXPECT_EQ(s.Format(none), 0);
#pragma GCC diagnostic pop
    EXPECT_STREQ(s.GetString(), "keep");
    ASSERT_EQ(ui.assertionConditions.size(), 1u);
    EXPECT_EQ(ui.assertionConditions[0], "format != 0");
}

TEST(StrFormat, NoAssertionOnSuccess)
{
    RecordingUi ui;
    CStr s;
    EXPECT_EQ(s.Format("%s=%d", "Period", 10), 9);
    EXPECT_STREQ(s.GetString(), "Period=10");
    EXPECT_TRUE(ui.assertions.empty());
}

// ---------------------------------------------------------------------------
// Convert

namespace {

// Fills the target before Convert runs, so a byte that no longer has this value has been written.
const unsigned char kSentinel = 0xAB;

// Number of bytes Convert may write for a type letter. 'l' and 'L' are 4 bytes wide, even on
// platforms where long has 8. An unlisted letter gives 0, which makes the table test expect the
// whole target untouched.
int SizeOfType(char type)
{
    switch (type) {
    case 'b':
    case 'c':
    case 'C': return 1;
    case 's':
    case 'S': return 2;
    case 'i':
    case 'I':
    case 'l':
    case 'L':
    case 'f': return 4;
    case 'd': return 8;
    default: return 0;
    }
}

// The value written for type, read back as a double.
double ReadBack(const unsigned char* bytes, char type)
{
    // A double holds each value of these types exactly, up to 4294967295 for the 32-bit ones, so
    // the table can compare with plain equality. The bytes are copied out because the raw buffer
    // promises no alignment for the wider types.
    switch (type) {
    case 'b':
    case 'C': {
        uint8_t v;
        std::memcpy(&v, bytes, 1);
        return v;
    }
    // Lower-case 'c' is signed and upper-case 'C' unsigned: the byte 0x80 reads as -128 here and
    // as 128 above. 's' and 'S' as well as 'i' and 'I' follow the same scheme.
    case 'c': {
        int8_t v;
        std::memcpy(&v, bytes, 1);
        return v;
    }
    case 's': {
        int16_t v;
        std::memcpy(&v, bytes, 2);
        return v;
    }
    case 'S': {
        uint16_t v;
        std::memcpy(&v, bytes, 2);
        return v;
    }
    case 'i':
    case 'l': {
        int32_t v;
        std::memcpy(&v, bytes, 4);
        return v;
    }
    case 'I':
    case 'L': {
        uint32_t v;
        std::memcpy(&v, bytes, 4);
        return v;
    }
    case 'f': {
        float v;
        std::memcpy(&v, bytes, 4);
        return v;
    }
    case 'd': {
        double v;
        std::memcpy(&v, bytes, 8);
        return v;
    }
    default: return 0;
    }
}

} // namespace

// The result and the write are separate answers. "42x" as 'i' returns false yet writes 42, while
// "12" under an unlisted letter returns true and writes nothing. A caller must therefore not take
// false to mean that its variable is unchanged.
struct ConvertCase {
    const char* text; // null: an empty string
    char type;
    bool result;
    bool written;
    double value; // as written, when written
};

// GoogleTest prints a failing parameter with this operator. The null text needs its own branch, as
// streaming a null char pointer is undefined.
std::ostream& operator<<(std::ostream& os, const ConvertCase& k)
{
    return os << "'" << (k.text ? k.text : "<empty>") << "' as " << k.type;
}

class StrConvertTable : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(StrConvertTable, ReadsWritesAndAnswers)
{
    const ConvertCase& k = GetParam();
    // A null text builds a string in the null state, so Convert is tested on that too.
    CStr s(k.text);
    // Twice the widest type, so at least 8 bytes behind the value are left to show an overrun.
    unsigned char bytes[16];
    std::memset(bytes, kSentinel, sizeof bytes);
    EXPECT_EQ(s.Convert(bytes, k.type), k.result);

    const int size = SizeOfType(k.type);
    if (k.written) {
        // A case marked as written needs a letter that SizeOfType knows; otherwise ReadBack would
        // compare its default 0.
        ASSERT_GT(size, 0);
        EXPECT_EQ(ReadBack(bytes, k.type), k.value);
    } else {
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(bytes[i], kSentinel) << "byte " << i << " written";
    }
    // Guards the caller's neighbouring memory: for 'i' the bytes 4 to 15 must still hold the
    // sentinel, whether or not a value was written.
    for (size_t i = static_cast<size_t>(size); i < sizeof bytes; ++i)
        EXPECT_EQ(bytes[i], kSentinel) << "byte " << i << " beyond the type written";
    if (k.text) {
        EXPECT_STREQ(s.GetString(), k.text); // Convert only reads
    }
}

// Fills the value column where nothing is written; the test does not look at it then.
const double kNone = 0;

// A number that reads as zero counts only if the text starts with "0" after leading spaces and
// tabs, so "-0", "+0" and ".0" fail. "-0.5" passes: it reads as a nonzero number and becomes 0
// only when the fraction is cut off. "25D-1" is 2.5 and gives 2. Text left over behind the number
// makes the result false but the value is still written; a value out of range is not written at
// all.
INSTANTIATE_TEST_SUITE_P(
    TypeI, StrConvertTable,
    ::testing::Values(ConvertCase{"  42  ", 'i', true, true, 42}, ConvertCase{"42x", 'i', false, true, 42},
                      ConvertCase{"x", 'i', false, false, kNone}, ConvertCase{"0", 'i', true, true, 0},
                      ConvertCase{"-0", 'i', false, false, kNone}, ConvertCase{".0", 'i', false, false, kNone},
                      ConvertCase{"+0", 'i', false, false, kNone}, ConvertCase{"00", 'i', true, true, 0},
                      ConvertCase{"0.0", 'i', true, true, 0}, ConvertCase{"0e5", 'i', true, true, 0},
                      ConvertCase{"+5", 'i', true, true, 5}, ConvertCase{"5.", 'i', true, true, 5},
                      ConvertCase{"\t7\t", 'i', true, true, 7}, ConvertCase{"-7.9", 'i', true, true, -7},
                      ConvertCase{"-0.5", 'i', true, true, 0},
                      ConvertCase{"2147483647", 'i', true, true, 2147483647.0},
                      ConvertCase{"2147483648", 'i', false, false, kNone},
                      ConvertCase{"-2147483648", 'i', true, true, -2147483648.0},
                      ConvertCase{"-2147483649", 'i', false, false, kNone},
                      ConvertCase{"1e3", 'i', true, true, 1000}, ConvertCase{"1E+2", 'i', true, true, 100},
                      ConvertCase{"1d3", 'i', true, true, 1000}, // the old runtime's d exponent
                      ConvertCase{"25D-1", 'i', true, true, 2},
                      ConvertCase{"1e", 'i', false, true, 1}, // "e" without digits is not read
                      ConvertCase{"1e+", 'i', false, true, 1},
                      ConvertCase{"1f", 'i', false, true, 1},   // no suffix for integer types
                      ConvertCase{"0x10", 'i', false, true, 0}, // decimal only: reads "0"
                      ConvertCase{"inf", 'i', false, false, kNone}, ConvertCase{"nan", 'i', false, false, kNone},
                      ConvertCase{"1 2", 'i', false, true, 1},
                      ConvertCase{"\n5", 'i', true, true, 5},       // strtod skips the other white space
                      ConvertCase{"\n0", 'i', false, false, kNone}, // ...but a zero must start with "0"
                      ConvertCase{"", 'i', false, false, kNone}, ConvertCase{"   ", 'i', false, false, kNone},
                      ConvertCase{nullptr, 'i', false, false, kNone}, ConvertCase{"-", 'i', false, false, kNone},
                      ConvertCase{".", 'i', false, false, kNone}));

// The range is checked before the fraction is cut off: "255.5" is refused although it would become
// 255, while "3.9" gives 3. " -0" fails by the rule for zeros, not by the range.
INSTANTIATE_TEST_SUITE_P(
    TypeUpperC, StrConvertTable,
    ::testing::Values(ConvertCase{"255", 'C', true, true, 255}, ConvertCase{"256", 'C', false, false, kNone},
                      ConvertCase{"-1", 'C', false, false, kNone}, ConvertCase{"3.9", 'C', true, true, 3},
                      ConvertCase{"0", 'C', true, true, 0}, ConvertCase{"255.5", 'C', false, false, kNone},
                      ConvertCase{" -0", 'C', false, false, kNone}));

// The same order of steps at the lower end: "-128.5" lies below -128 and is refused, although
// cutting off its fraction would give a value that fits.
INSTANTIATE_TEST_SUITE_P(TypeLowerC, StrConvertTable,
                         ::testing::Values(ConvertCase{"-129", 'c', false, false, kNone},
                                           ConvertCase{"-128", 'c', true, true, -128},
                                           ConvertCase{"127", 'c', true, true, 127},
                                           ConvertCase{"128", 'c', false, false, kNone},
                                           ConvertCase{"-128.5", 'c', false, false, kNone}));

// Both limits of the signed 16-bit type, each with its first neighbour outside. An overflow is
// refused instead of wrapping, so 32768 does not turn into -32768.
INSTANTIATE_TEST_SUITE_P(TypeLowerS, StrConvertTable,
                         ::testing::Values(ConvertCase{"32767", 's', true, true, 32767},
                                           ConvertCase{"32768", 's', false, false, kNone},
                                           ConvertCase{"-32768", 's', true, true, -32768},
                                           ConvertCase{"-32769", 's', false, false, kNone}));

// An exponent is allowed for integer types as well: "1.5e3" is 1500 and has no fraction left to
// cut.
INSTANTIATE_TEST_SUITE_P(TypeUpperS, StrConvertTable,
                         ::testing::Values(ConvertCase{"65535", 'S', true, true, 65535},
                                           ConvertCase{"65536", 'S', false, false, kNone},
                                           ConvertCase{"-1", 'S', false, false, kNone},
                                           ConvertCase{"1.5e3", 'S', true, true, 1500}));

// 3000000000 is above the signed 32-bit limit, so the conversion must not pass through a signed
// int. "-0" is inside the range but fails by the rule for zeros.
INSTANTIATE_TEST_SUITE_P(TypeUpperI, StrConvertTable,
                         ::testing::Values(ConvertCase{"4294967295", 'I', true, true, 4294967295.0},
                                           ConvertCase{"4294967296", 'I', false, false, kNone},
                                           ConvertCase{"-0", 'I', false, false, kNone},
                                           ConvertCase{"3000000000", 'I', true, true, 3000000000.0}));

// One "l" or "L" may follow the number directly, in either case for both letters. In "7LL" the
// second one is left over, so the answer is false with 7 already written. "-7L" fails on its sign
// and writes nothing.
INSTANTIATE_TEST_SUITE_P(
    TypeL, StrConvertTable,
    ::testing::Values(ConvertCase{"7L", 'L', true, true, 7}, ConvertCase{"7l", 'L', true, true, 7},
                      ConvertCase{"7LL", 'L', false, true, 7}, ConvertCase{"-7L", 'L', false, false, kNone},
                      ConvertCase{"4294967295", 'L', true, true, 4294967295.0},
                      ConvertCase{"4294967296", 'L', false, false, kNone}, ConvertCase{"-5l", 'l', true, true, -5},
                      ConvertCase{"5L", 'l', true, true, 5}, ConvertCase{"5f", 'l', false, true, 5},
                      ConvertCase{"2147483648", 'l', false, false, kNone},
                      ConvertCase{"-2147483648l", 'l', true, true, -2147483648.0}));

// One "f" or "F" may follow, but only directly: in "1.5 f" the blank ends the number and the
// letter is left over. The limits are those of a finite float, so 3.5e38 is refused, and so is
// "1e400", which reads as infinity. "0.1" is expected as the nearest float widened to double,
// which differs from the double 0.1.
INSTANTIATE_TEST_SUITE_P(
    TypeF, StrConvertTable,
    ::testing::Values(ConvertCase{"1.5f", 'f', true, true, 1.5}, ConvertCase{"1.5F", 'f', true, true, 1.5},
                      ConvertCase{"1.5ff", 'f', false, true, 1.5}, ConvertCase{"1.5l", 'f', false, true, 1.5},
                      ConvertCase{"1.5 f", 'f', false, true, 1.5}, ConvertCase{"-2.25", 'f', true, true, -2.25},
                      ConvertCase{"0.1", 'f', true, true, static_cast<double>(0.1f)},
                      ConvertCase{"3.4028234663852886e38", 'f', true, true, static_cast<double>(FLT_MAX)},
                      ConvertCase{"-3.4028234663852886e38", 'f', true, true, -static_cast<double>(FLT_MAX)},
                      ConvertCase{"3.5e38", 'f', false, false, kNone},
                      ConvertCase{"1e400", 'f', false, false, kNone}, ConvertCase{"-1", 'f', true, true, -1}));

// There is no range check here: "1e400" writes infinity and succeeds. "1e-400" underflows to 0 and
// fails, as its text does not start with "0". "0x1p3" reads as "0" with the rest left over, so 0
// is written and the answer is false. The suffix "f" is accepted, "l" is not.
INSTANTIATE_TEST_SUITE_P(
    TypeD, StrConvertTable,
    ::testing::Values(ConvertCase{"2.5", 'd', true, true, 2.5}, ConvertCase{"2.5l", 'd', false, true, 2.5},
                      ConvertCase{"2.5f", 'd', true, true, 2.5}, ConvertCase{"2.5F  ", 'd', true, true, 2.5},
                      ConvertCase{"-1e-3", 'd', true, true, -1e-3},
                      ConvertCase{"1e400", 'd', true, true, std::numeric_limits<double>::infinity()},
                      ConvertCase{"-1e400", 'd', true, true, -std::numeric_limits<double>::infinity()},
                      ConvertCase{"0.1", 'd', true, true, 0.1},
                      ConvertCase{"1e-400", 'd', false, false, kNone}, // underflow to 0, not starting with "0"
                      ConvertCase{"0x1p3", 'd', false, true, 0}, ConvertCase{"infinity", 'd', false, false, kNone},
                      ConvertCase{"-nan", 'd', false, false, kNone}));

// Boolean text is compared as a whole and not read as a number, so "1.0" and "2" fail. Only all
// upper or all lower case is accepted, not "True". Blanks may come before the word but not after
// it, unlike with the numeric types, and a refused text writes nothing.
INSTANTIATE_TEST_SUITE_P(
    TypeB, StrConvertTable,
    ::testing::Values(ConvertCase{"TRUE", 'b', true, true, 1}, ConvertCase{"true", 'b', true, true, 1},
                      ConvertCase{"1", 'b', true, true, 1}, ConvertCase{"FALSE", 'b', true, true, 0},
                      ConvertCase{"false", 'b', true, true, 0}, ConvertCase{"0", 'b', true, true, 0},
                      ConvertCase{"False", 'b', false, false, kNone}, ConvertCase{"True", 'b', false, false, kNone},
                      ConvertCase{" true", 'b', true, true, 1}, ConvertCase{"\ttrue", 'b', true, true, 1},
                      ConvertCase{"true ", 'b', false, false, kNone}, ConvertCase{"2", 'b', false, false, kNone},
                      ConvertCase{"1.0", 'b', false, false, kNone}, ConvertCase{"-1", 'b', false, false, kNone},
                      ConvertCase{"", 'b', false, false, kNone}, ConvertCase{nullptr, 'b', false, false, kNone}));

// A letter outside the table writes nothing and answers whether the text is
// a number followed by blanks.
INSTANTIATE_TEST_SUITE_P(
    TypeOther, StrConvertTable,
    ::testing::Values(ConvertCase{"12", 'x', true, false, kNone}, ConvertCase{"12 ", 'x', true, false, kNone},
                      ConvertCase{"12z", 'x', false, false, kNone}, ConvertCase{"12f", 'x', false, false, kNone},
                      ConvertCase{"abc", 'x', false, false, kNone}, ConvertCase{"-3", 'u', true, false, kNone}));
