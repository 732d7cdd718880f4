// UTF-8 checks for task names: what is valid, how a name is stepped through
// character by character, and where a long token may be cut.
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the validity table. The lambda at the end of the instantiation turns name into the
// test's suffix, so names must be unique and hold letters, digits or underscores, as GoogleTest
// demands.
struct ValidityCase {
    const char* name;
    std::string bytes;
    bool valid;
};

class Utf8Validity : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(Utf8Validity, Classifies)
{
    const ValidityCase& c = GetParam();
    EXPECT_EQ(IsValidUtf8(c.bytes.data(), c.bytes.size()), c.valid);
}

// The overlong rows spell '/' (0x2F) in two and three bytes where one would do. F4 90 80 80 comes
// to 0x100000 + 0x10000 = 0x110000, one past the last code point 0x10FFFF. A hex escape swallows
// every hex digit that follows it, so a new row must split its literal before a letter from a to
// f.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Validity,
                         ::testing::Values(ValidityCase{"Empty", "", true}, ValidityCase{"Ascii", "Sensor_1", true},
                                           ValidityCase{"TwoByte", "Capteur_\xC3\xA9t\xC3\xA9", true},
                                           ValidityCase{"ThreeByte", "\xE6\x8E\xA7\xE5\x88\xB6", true},
                                           ValidityCase{"FourByte", "\xF0\x9F\x98\x80", true},
                                           ValidityCase{"Latin1", "Capteur_\xE9t\xE9", false},
                                           ValidityCase{"LoneContinuation", "a\x80", false},
                                           ValidityCase{"TruncatedAtEnd", "a\xC3", false},
                                           ValidityCase{"OverlongSlash", "\xC0\xAF", false},
                                           ValidityCase{"OverlongThree", "\xE0\x80\xAF", false},
                                           ValidityCase{"Surrogate", "\xED\xA0\x80", false},
                                           ValidityCase{"AboveUnicode", "\xF4\x90\x80\x80", false},
                                           ValidityCase{"F5Lead", "\xF5\x80\x80\x80", false}),
                         [](const ::testing::TestParamInfo<ValidityCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Utf8, CharactersOfAValidTextAreWholeSequences)
{
    const std::string text = "a\xC3\xA9\xE6\x8E\xA7\xF0\x9F\x98\x80";
    const bool utf8 = IsValidUtf8(text.data(), text.size());
    ASSERT_TRUE(utf8);
    std::vector<size_t> lengths;
    // Each returned length moves the index, here 0, 1, 3, 6 and 10. A length of 0 inside the text
    // would keep this loop running forever.
    for (size_t i = 0; i < text.size();) {
        const size_t n = CharLengthAt(text.data() + i, text.size() - i, utf8);
        lengths.push_back(n);
        i += n;
    }
    EXPECT_EQ(lengths, (std::vector<size_t>{1, 2, 3, 4}));
}

TEST(Utf8, CharactersOfOtherTextAreSingleBytes)
{
    // The final E9 makes the text as a whole invalid, so C3 counts as one byte although C3 A9
    // would be a pair in UTF-8. With no bytes left the length is 0 even when the flag is true.
    const std::string text = "\xC3\xA9\xE9";
    EXPECT_EQ(CharLengthAt(text.data(), text.size(), false), 1u);
    EXPECT_EQ(CharLengthAt(text.data(), 0, true), 0u);
}

struct CutCase {
    const char* name;
    std::string kept;   // the bytes before the cut
    // Unsigned, because values such as 0xC3 in the braces below would be a narrowing error for a
    // signed char.
    unsigned char next; // the byte after it
    size_t expected;
};

class Utf8Cut : public ::testing::TestWithParam<CutCase> {};

TEST_P(Utf8Cut, NeverSplitsACharacter)
{
    const CutCase& c = GetParam();
    EXPECT_EQ(Utf8SafeCut(c.kept.data(), c.kept.size(), c.next), c.expected);
}

// In ThreeByteAfterTwo, E6 8E and the next byte A7 form one character, so the cut moves back from
// 4 to 2. Where the bytes cannot be UTF-8, as with E9 followed by 't' or E0 followed by 80, there
// is no character to protect and the full length is kept.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Cut,
                         ::testing::Values(CutCase{"AsciiThenAscii", "abc", 'd', 3},
                                           CutCase{"CompleteThenLead", "ab\xC3\xA9", 0xC3, 4},
                                           CutCase{"TwoByteSplit", "ab\xC3", 0xA9, 2},
                                           CutCase{"ThreeByteAfterOne", "ab\xE6", 0x8E, 2},
                                           CutCase{"ThreeByteAfterTwo", "ab\xE6\x8E", 0xA7, 2},
                                           CutCase{"FourByteAfterThree", "a\xF0\x9F\x98", 0x80, 1},
                                           CutCase{"Latin1BeforeKeepsAll", "\xE9t\xC3", 0xA9, 3},
                                           CutCase{"OverlongLeadKeepsAll", "ab\xE0", 0x80, 3}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct UndrawableCase {
    const char* name;
    std::string bytes;
    bool replaced;
    std::string drawn; // what is drawn when replaced
};

class Undrawable : public ::testing::TestWithParam<UndrawableCase> {};

TEST_P(Undrawable, BecomesTheReplacementCharacter)
{
    const UndrawableCase& c = GetParam();
    // The preset text shows that a call returning false leaves the output alone, without even
    // clearing it.
    std::string out = "untouched";
    EXPECT_EQ(ReplaceUndrawable(c.bytes.data(), c.bytes.size(), out), c.replaced);
    EXPECT_EQ(out, c.replaced ? c.drawn : std::string("untouched"));
    if (c.replaced) {
        // Holds for Latin-1 input too: once something is replaced, the whole result is UTF-8.
        EXPECT_TRUE(IsValidUtf8(out.data(), out.size())) << out;
    }
}

const std::string FFFD = "\xEF\xBF\xBD";

// The Nul row gives its length of 3 explicitly, since a string built from the bare literal would
// end after "a". In Latin1WithControl, E9 followed by 02 is not UTF-8, so E9 is converted to C3 A9
// and 02 becomes the replacement.
INSTANTIATE_TEST_SUITE_P(
    Cases, Undrawable,
    ::testing::Values(UndrawableCase{"Plain", "Sensor_1", false, ""},
                      UndrawableCase{"TabLineFeedReturnAreXml", "a\tb\nc\r", false, ""},
                      UndrawableCase{"Nul", std::string("a\0b", 3), true, "a" + FFFD + "b"},
                      UndrawableCase{"Escape", "\x1b[31mred", true, FFFD + "[31mred"},
                      UndrawableCase{"SohAndUnitSeparator", "\x01\x1f", true, FFFD + FFFD},
                      UndrawableCase{"VerticalTabFormFeed", "\x0b\x0c", true, FFFD + FFFD},
                      UndrawableCase{"DeleteIsXml", "a\x7f", false, ""},
                      UndrawableCase{"NonCharacterFFFE", "x\xEF\xBF\xBE", true, "x" + FFFD},
                      UndrawableCase{"NonCharacterFFFF", "\xEF\xBF\xBFy", true, FFFD + "y"},
                      UndrawableCase{"ReplacementItselfStays", FFFD, false, ""},
                      // Latin-1 with a control: the other characters keep their look in UTF-8.
                      UndrawableCase{"Latin1WithControl", "t\xE9\x02", true, "t\xC3\xA9" + FFFD},
                      // In Latin-1 those three bytes are the characters ï ¿ ¾.
                      UndrawableCase{"Latin1LookingLikeFFFE", "\xEF\xBF\xBE\xE9", false, ""},
                      UndrawableCase{"Utf8WithControl", "\xC3\xA9\x03", true, "\xC3\xA9" + FFFD}),
    [](const ::testing::TestParamInfo<UndrawableCase>& info) { return std::string(info.param.name); });

} // namespace
