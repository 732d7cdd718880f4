// The schedule chart's page: four channels on the window's page (0, 0,
// 2960, 2100) with the legend on, font height 59; plot left 370, right 2405,
// lower edge 210, upper edge 1750.
#include "ChartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class PageOfFour : public ::testing::Test {
protected:
    PageOfFour()
    {
        f.SetFont(59); // characters 35 wide in the recording context
        f.AddChannels(4, 100.0);
    }
    ChartFixture f;
    CRecordingDC& dc() { return f.dc(); }
};

} // namespace

TEST_F(PageOfFour, RowBoundariesFromTheTop)
{
    EXPECT_EQ(f.chart.m_PlotLeft[0], 370);
    EXPECT_EQ(f.chart.m_PlotRight[0], 2405);
    EXPECT_EQ(f.chart.m_nBottomMargin, 350);
    const int expected[] = {1750, 1365, 980, 595, 210};
    for (int k = 0; k <= 4; ++k)
        EXPECT_EQ(f.chart.ChannelY(0, k), expected[k]) << k;
    EXPECT_EQ(f.chart.ChannelY(1, 0), 0); // a processor without channels
}

TEST_F(PageOfFour, TimeRunsFromThePlotsLeftToItsRightEdge)
{
    EXPECT_DOUBLE_EQ(f.chart.TimeToX(0, 0.0), 370.0);
    EXPECT_NEAR(f.chart.TimeToX(0, 100.0), 2405.0, 1e-9);
    EXPECT_NEAR(f.chart.TimeToX(0, 50.0), 1387.5, 1e-9);
}

TEST_F(PageOfFour, ChannelLabelCentredInItsRowAndCutBeforeThePlot)
{
    f.chart.SetYGrid(4);
    f.Channel(0).m_name = "ABCDEFGHIJKLMN";
    f.chart.DrawChannelLabel(f.Channel(0).m_name.GetString(), 0);

    const std::vector<DrawCall> texts = CallsOfKind(dc(), DrawCall::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].points[0], CPoint(37, 1586));
    // Characters start at 37, 72, ... 317; the next would start at 352 >= 333.
    EXPECT_EQ(TextOf(dc()), "ABCDEFGHI");
    EXPECT_EQ(texts[0].textColor, f.chart.m_TitleColor);
    EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
    EXPECT_EQ(dc().GetBkMode(), OPAQUE);
}

TEST_F(PageOfFour, HeadersRightOfThePlotInTheChannelsColour)
{
    f.chart.SetYGrid(4);
    f.Channel(0).m_color = RGB(10, 100, 200);
    f.Channel(1).m_period = 2.5;
    f.chart.DrawChannelHeaders();

    const std::vector<DrawCall> texts = CallsOfKind(dc(), DrawCall::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].points[0], CPoint(2461, 1586));
    EXPECT_EQ(texts[0].textColor, RGB(10, 100, 200));
    EXPECT_EQ(TextOf(dc()), "Period=10Period=2.5Period=30Period=40");

    // Channel 1's header is one row (385) lower.
    const auto second = std::find_if(texts.begin(), texts.end(),
                                     [](const DrawCall& c) { return c.text == "P" && c.points[0].y != 1586; });
    ASSERT_NE(second, texts.end());
    EXPECT_EQ(second->points[0], CPoint(2461, 1201));
}

TEST_F(PageOfFour, FurtherHeaderLinesSitLower)
{
    f.chart.SetYGrid(4);
    f.chart.DrawHeaderText(RGB(0, 0, 0), 0, 2, "x");
    // 1586 - 1.2 font heights (70.8), truncated.
    EXPECT_EQ(CallsOfKind(dc(), DrawCall::Text).at(0).points[0], CPoint(2461, 1515));
}

TEST_F(PageOfFour, NoHeadersWithTheLegendOff)
{
    f.chart.ShowLegend(false);
    f.LayOutPage();
    f.chart.DrawChannelHeaders();
    EXPECT_TRUE(dc().m_calls.empty());
    EXPECT_EQ(f.chart.m_PlotRight[0], 2960 - 370); // the plot is wider too
}

TEST_F(PageOfFour, TimeAxisTicksAndLabels)
{
    const HGDIOBJ previous = dc().SelectObject(f.chart.m_paint.m_TextFont.GetSafeHandle()); // as the axis pass does
    f.chart.DrawXLabels(0);
    dc().SelectObject(previous);

    const std::vector<Segment> ticks = LinesOf(dc());
    ASSERT_EQ(ticks.size(), 49u);                           // k = 1 to 49
    EXPECT_EQ(ticks[4], (Segment{{573, 210}, {573, 160}})); // k = 5, major
    EXPECT_EQ(ticks[0], (Segment{{410, 210}, {410, 185}})); // k = 1, minor

    // Labels hang below the axis from their tick, every fifth tick.
    std::vector<std::pair<CPoint, std::string>> labels;
    for (const DrawCall& c : CallsOfKind(dc(), DrawCall::Text)) {
        if (!labels.empty() && c.points[0].y == labels.back().first.y
            && c.points[0].x == labels.back().first.x + 35 * static_cast<int>(labels.back().second.size()))
            labels.back().second += c.text;
        else
            labels.push_back({c.points[0], c.text});
    }
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels[0], (std::pair<CPoint, std::string>{{370, 140}, "0"}));
    EXPECT_EQ(labels[1], (std::pair<CPoint, std::string>{{573, 140}, "10"}));
    EXPECT_EQ(labels[10], (std::pair<CPoint, std::string>{{2405, 140}, "100"}));
}

TEST_F(PageOfFour, RowSeparatorsAtEveryBoundary)
{
    f.chart.DrawYLabels(0);
    const std::vector<Segment> expected = {{{370, 1750}, {2405, 1750}},
                                           {{370, 1365}, {2405, 1365}},
                                           {{370, 980}, {2405, 980}},
                                           {{370, 595}, {2405, 595}},
                                           {{370, 210}, {2405, 210}}};
    EXPECT_EQ(LinesOf(dc()), expected);
}

TEST_F(PageOfFour, DottedGridAtMajorTicksButTheLast)
{
    f.chart.DrawGrid(0);
    const std::vector<DrawCall> lines = CallsOfKind(dc(), DrawCall::Line);
    ASSERT_EQ(lines.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const int x = static_cast<int>(370 + 2035.0 * (5 * i) / 50);
        EXPECT_EQ(lines[i].points[0], CPoint(x, 1751)) << i;
        EXPECT_EQ(lines[i].points[1], CPoint(x, 209)) << i;
        EXPECT_EQ(lines[i].pen.penStyle, PS_DOT);
        EXPECT_EQ(lines[i].pen.color, f.chart.m_GridColor);
    }
    EXPECT_EQ(lines[1].points[0].x, 573);
    EXPECT_NE(dc().GetCurrentPen()->penStyle, PS_DOT);
}

TEST(ScheduleLayout, OneChannelFillsThePlot)
{
    ChartFixture f;
    f.AddChannels(1);
    f.chart.DrawYLabels(0);
    EXPECT_EQ(LinesOf(f.dc()), (std::vector<Segment>{{{370, 1750}, {2405, 1750}}, {{370, 210}, {2405, 210}}}));
}

TEST(ScheduleLayout, NoChannelsNoSeparatorsButAxisAndGrid)
{
    ChartFixture f;
    f.SetFont(59);
    f.chart.SetScale(0, 0.0, 0.0, 10.0, 30.0);
    f.LayOutPage();
    f.chart.DrawYLabels(0);
    f.chart.DrawChannelHeaders();
    f.chart.DrawChannels();
    EXPECT_TRUE(f.dc().m_calls.empty());
    f.chart.DrawXLabels(0);
    f.chart.DrawGrid(0);
    EXPECT_EQ(LinesOf(f.dc()).size(), 49u + 10u);
}

TEST(ScheduleLayout, WithoutFontTheAxisPassDrawsOnlyTheFrame)
{
    ChartFixture f;
    f.AddChannels(3);
    f.chart.DrawAxes();
    EXPECT_EQ(LinesOf(f.dc()),
              (std::vector<Segment>{{{370, 1750}, {2405, 1750}},
                                    {{2405, 1750}, {2405, 210}},
                                    {{2405, 210}, {370, 210}},
                                    {{370, 210}, {370, 1750}}}));
    f.dc().m_calls.clear();
    f.chart.SetYGrid(3);
    f.chart.DrawChannelLabel("name", 0);
    f.chart.DrawHeaderText(RGB(0, 0, 0), 0, 1, "header");
    EXPECT_TRUE(f.dc().m_calls.empty());
}
