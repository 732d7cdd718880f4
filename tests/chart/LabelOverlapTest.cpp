// Labels of one kind are never drawn over each other: a time-axis number,
// row name or "Period=" header that would overprint the one drawn before it
// is left out whole, while ticks, separators and bars stay.
#include "chart/LabelSpacing.h"

#include "ChartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

bool BoxesOverlap(const CRect& a, const CRect& b)
{
    auto meet = [](int a0, int a1, int b0, int b1) {
        return std::min(a0, a1) < std::max(b0, b1) && std::min(b0, b1) < std::max(a0, a1);
    };
    return meet(a.left, a.right, b.left, b.right) && meet(a.top, a.bottom, b.top, b.bottom);
}

// No two drawn characters share a single point of the device.
void ExpectNoTextOverprinted(const CRecordingDC& dc)
{
    const std::vector<DrawCall> texts = CallsOfKind(dc, DrawCall::Text);
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            ASSERT_FALSE(BoxesOverlap(texts[i].rect, texts[j].rect))
                << "'" << texts[i].text << "' and '" << texts[j].text << "' at x " << texts[i].rect.left << ", "
                << texts[j].rect.left;
}

// The characters drawn on each text line (by the top of their boxes).
std::map<int, std::string> TextByLine(const CRecordingDC& dc)
{
    std::map<int, std::string> lines;
    for (const DrawCall& c : CallsOfKind(dc, DrawCall::Text))
        lines[c.rect.top] += c.text;
    return lines;
}

// The page at zoom 1000 with n rows named T0, T1, ... and the time range 0 to xmax.
class Labels : public ::testing::Test {
protected:
    void SetUp(int rows, double xmax)
    {
        f.SetFont(59);
        f.AddChannels(rows, xmax);
        f.dc().SelectObject(f.chart.m_paint.m_TextFont.GetSafeHandle());
    }
    ~Labels() override { f.dc().SelectObject(GetStockObject(SYSTEM_FONT)); }
    ChartFixture f;
};

} // namespace

TEST_F(Labels, TimeAxisNumbersThatWouldRunTogetherAreLeftOut)
{
    // The horizon of periods 617.28391 and 1234.56789: every label has eight
    // characters, longer than the distance between labels.
    SetUp(2, 1234.56789);
    f.chart.DrawXLabels(0);
    ExpectNoTextOverprinted(f.dc());

    const int N = f.chart.m_nXTicks;
    const int M = N / 10;
    std::vector<std::string> expected;
    for (int k = 0; k <= N; k += M)
        expected.push_back(FormatValue(1234.56789 * k / N));
    // Every run of touching characters is one whole label, in order, with
    // a blank's width at least between two runs.
    std::vector<DrawCall> texts = CallsOfKind(f.dc(), DrawCall::Text);
    std::vector<std::string> runs;
    int lastRight = 0;
    for (const DrawCall& c : texts) {
        if (runs.empty() || c.rect.left != lastRight) {
            if (!runs.empty()) {
                EXPECT_GE(c.rect.left - lastRight, f.dc().GetTextExtent(" ", 1).cx);
            }
            runs.emplace_back();
        }
        runs.back() += c.text;
        lastRight = c.rect.right;
    }
    ASSERT_GE(runs.size(), 2u);
    EXPECT_LT(runs.size(), expected.size()); // some were left out
    EXPECT_EQ(runs.front(), "0");
    size_t next = 0;
    for (const std::string& run : runs) {
        while (next < expected.size() && expected[next] != run)
            ++next;
        ASSERT_LT(next, expected.size()) << "'" << run << "' is not a whole label in order";
        ++next;
    }
    // Every tick stays.
    EXPECT_EQ(CallsOfKind(f.dc(), DrawCall::Line).size(), static_cast<size_t>(N - 1));
}

TEST_F(Labels, RoundNumbersKeepEveryLabel)
{
    SetUp(2, 100);
    f.chart.DrawXLabels(0);
    const int N = f.chart.m_nXTicks;
    std::string all;
    for (int k = 0; k <= N; k += N / 10)
        all += FormatValue(100.0 * k / N);
    EXPECT_EQ(TextOf(f.dc()), all);
}

TEST_F(Labels, RowNamesOfManyRowsAreNotOverprinted)
{
    SetUp(200, 100);
    f.chart.DrawChannels();
    ExpectNoTextOverprinted(f.dc());
    const std::map<int, std::string> lines = TextByLine(f.dc());
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.insert("T" + std::to_string(i));
    for (const auto& line : lines)
        EXPECT_EQ(names.count(line.second), 1u) << "'" << line.second << "' is not a whole name";
    EXPECT_GT(lines.size(), 10u);
    EXPECT_LT(lines.size(), 200u);
    EXPECT_EQ(lines.rbegin()->second, "T0"); // the top row's name, the first drawn
}

TEST_F(Labels, PeriodHeadersOfManyRowsAreNotOverprinted)
{
    SetUp(200, 100);
    f.chart.DrawChannels(); // lays out the rows as a paint does
    f.dc().m_calls.clear();
    f.chart.DrawChannelHeaders();
    ExpectNoTextOverprinted(f.dc());
    const std::map<int, std::string> lines = TextByLine(f.dc());
    EXPECT_GT(lines.size(), 10u);
    EXPECT_LT(lines.size(), 200u);
    for (const auto& line : lines)
        EXPECT_EQ(line.second.rfind("Period=", 0), 0u) << line.second;
    EXPECT_EQ(lines.rbegin()->second, "Period=10");
}

TEST_F(Labels, FewRowsKeepEveryNameAndHeader)
{
    SetUp(4, 100);
    f.chart.DrawChannels();
    f.chart.DrawChannelHeaders();
    EXPECT_EQ(TextOf(f.dc()), "T0T1T2T3Period=10Period=20Period=30Period=40");
}

TEST(LabelSpacing, AdmitsWhatDoesNotComeWithinTheGapOfTheLastLabel)
{
    struct Case {
        CRect box;
        bool admitted;
    };
    // Boxes given y-up (top above bottom), as on the page; gap 5 across.
    const Case cases[] = {
        {CRect(0, 10, 20, 0), true},    {CRect(19, 10, 40, 0), false}, // overlaps the first
        {CRect(24, 10, 40, 0), false},                                 // within the gap of the first
        {CRect(25, 10, 40, 0), true},                                  // a gap's width after it
        {CRect(40, 30, 60, 20), true},                                 // above it: no vertical overlap
        {CRect(60, 25, 40, 15), false},                                // right to left, overlapping the last
    };
    CLabelSpacing spacing;
    for (const Case& c : cases)
        EXPECT_EQ(spacing.Admit(c.box, CSize(5, 0)), c.admitted) << c.box.left;
    spacing.Reset();
    EXPECT_TRUE(spacing.Admit(CRect(41, 25, 60, 15), CSize(5, 0)));
}
