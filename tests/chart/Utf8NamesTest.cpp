// Task names in UTF-8: each character goes to the device as one text call
// with its whole byte sequence, so the device can decode it; names that are
// not UTF-8 still go byte by byte, as Latin-1.
#include "ChartTestSupport.h"

#include "platform/QtPainterDC.h"
#include "platform/TextCodec.h"
#include "platform/Utf8.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> TextCalls(const CRecordingDC& dc)
{
    std::vector<std::string> texts;
    for (const DrawCall& c : CallsOfKind(dc, DrawCall::Text))
        texts.push_back(c.text);
    return texts;
}

struct NameCase {
    const char* label;
    std::string name;
    std::vector<std::string> calls;
};

class Utf8Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Utf8Names, DrawStringSendsWholeCharacters)
{
    const NameCase& c = GetParam();
    ChartFixture f;
    f.chart.DrawString(100, 50, c.name.c_str(), 0);
    EXPECT_EQ(TextCalls(f.dc()), c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Names,
    ::testing::Values(NameCase{"Ascii", "ab", {"a", "b"}}, NameCase{"Accents", "t\xC3\xA9", {"t", "\xC3\xA9"}},
                      NameCase{"Chinese", "\xE6\x8E\xA7\xE5\x88\xB6", {"\xE6\x8E\xA7", "\xE5\x88\xB6"}},
                      NameCase{"Latin1", "t\xE9", {"t", "\xE9"}},
                      // One bad byte makes the whole name Latin-1.
                      NameCase{"Mixed", "\xC3\xA9\xE9", {"\xC3", "\xA9", "\xE9"}},
                      // What no XML may hold is drawn as U+FFFD, on every device.
                      NameCase{"Control", "a\x1b", {"a", "\xEF\xBF\xBD"}},
                      NameCase{"NonCharacter", "\xEF\xBF\xBFz", {"\xEF\xBF\xBD", "z"}},
                      NameCase{"Latin1Control", "\xE9\x01", {"\xE9", "\xEF\xBF\xBD"}}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST(Utf8Names, ChannelLabelsOfAScheduledChartCarryWholeCharacters)
{
    CRecordingDC dc;
    ChartFixture f(&dc);
    f.SetFont(59);
    f.chart.AddTask(0, "\xC3\xA9t\xC3\xA9", 1, 10.0, 0.0, 1.0, 0.0);
    f.chart.AddTask(0, "\xE6\x8E\xA7\xE5\x88\xB6", 2, 20.0, 0.0, 1.0, 0.0);
    f.chart.m_TaskScreens.Sort(0, 1);
    f.chart.SetScale(0, 0.0, 0.0, 40.0, 60.0);
    f.LayOutPage();
    f.chart.DrawChannels();
    const std::vector<std::string> texts = TextCalls(dc);
    std::string joined;
    for (const std::string& t : texts)
        joined += t;
    EXPECT_NE(joined.find("\xC3\xA9t\xC3\xA9"), std::string::npos) << joined;
    EXPECT_NE(joined.find("\xE6\x8E\xA7\xE5\x88\xB6"), std::string::npos) << joined;
    // No call holds a piece of a character.
    for (const std::string& t : texts)
        EXPECT_TRUE(IsValidUtf8(t.data(), t.size())) << t;
}

TEST(TextCodec, Utf8WhereValidLatin1Otherwise)
{
    EXPECT_EQ(DecodeText(std::string("Capteur_\xC3\xA9t\xC3\xA9")), QStringLiteral("Capteur_\u00E9t\u00E9"));
    EXPECT_EQ(DecodeText(std::string("\xE6\x8E\xA7\xE5\x88\xB6")), QStringLiteral("\u63A7\u5236"));
    EXPECT_EQ(DecodeText(std::string("Capteur_\xE9t\xE9")), QStringLiteral("Capteur_\u00E9t\u00E9"));
    EXPECT_EQ(DecodeText(nullptr, 3), QString());
}

// The painter's context measures a UTF-8 character as the character, not as
// two Latin-1 letters.
TEST(TextCodec, PainterContextMeasuresTheDecodedCharacter)
{
    QImage image(200, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    CQtPainterDC dc(&painter);
    LOGFONT lf;
    lf.lfHeight = 20;
    lf.lfFaceName = "Arial";
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(lf));
    dc.SelectObject(font.GetSafeHandle());
    const CSize utf8 = dc.GetTextExtent("\xC3\xA9", 2);
    const CSize latin1 = dc.GetTextExtent("\xE9", 1);
    EXPECT_EQ(utf8, latin1);
}

} // namespace
