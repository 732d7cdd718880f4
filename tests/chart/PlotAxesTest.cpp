// The axis pass and the base defaults of the axis slots, on the example
// layout (0, 0, 800, 600): plot left 100, top 60, right 650, bottom 500.
#include "ChartTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plot 0 covers 0 to 100 across and 0 to 30 upwards. The chart draws into a context with a fixed
// text size, so label positions can be worked out exactly whatever the font.
class BaseAxes : public ::testing::Test {
protected:
    BaseAxes() : f(&dc)
    {
        f.SetFont(10);
        f.chart.SetScale(0, 0.0, 0.0, 100.0, 30.0);
        f.chart.LayoutPlot(0, CRect(0, 0, 800, 600));
    }
    // Must stay declared before the fixture, which is given its address: members are built in this
    // order and destroyed in reverse, so the context outlives the chart using it.
    FixedExtentDC dc; // every text 40 x 10
    ChartFixture f;
};

} // namespace

TEST_F(BaseAxes, DefaultXLabelsEveryFifthTickCentredBelowTheTop)
{
    f.chart.SetTextAlignment(1, 0);
    // The qualified name calls the base class version directly, bypassing any override in the
    // chart's own class.
    f.chart.CRealTimePlot::DrawXLabels(0);

    const std::vector<DrawCall> texts = CallsOfKind(dc, DrawCall::Text);
    ASSERT_EQ(texts.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        // x = 100 + 55 k, centred: minus half of 40; y = 60 + 100 div 5.
        EXPECT_EQ(texts[k].points[0], CPoint(100 + 55 * k - 20, 80)) << k;
        EXPECT_EQ(texts[k].text, std::to_string(10 * k)) << k;
    }

    const std::vector<Segment> ticks = LinesOf(dc);
    // The width of 550 is split into 50 steps of 11, which leaves 49 inner ticks. Each fifth one
    // is long and ends at 60 + 14 = 74, the others at 60 + 7 = 67.
    ASSERT_EQ(ticks.size(), 49u); // no tick at either end
    for (int i = 1; i < 50; ++i) {
        const int x = 100 + 11 * i;
        const int end = i % 5 == 0 ? 60 + 100 / 7 : 60 + 100 / 14;
        EXPECT_EQ(ticks[i - 1], (Segment{{x, 60}, {x, end}})) << i;
    }
}

TEST_F(BaseAxes, DefaultYLabelsFromYmaxDownToYmin)
{
    f.chart.SetTextAlignment(2, 1);
    f.chart.CRealTimePlot::DrawYLabels(0);

    const std::vector<DrawCall> texts = CallsOfKind(dc, DrawCall::Text);
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts.front().text, "30");
    EXPECT_EQ(texts.back().text, "0");
    // Right-aligned and middle: x 100 - 100 div 6 - 40, y the tick minus 5.
    EXPECT_EQ(texts.front().points[0], CPoint(100 - 16 - 40, 60 - 5));
    EXPECT_EQ(texts.back().points[0], CPoint(100 - 16 - 40, 500 - 5));
    EXPECT_EQ(LinesOf(dc).size(), 49u);
    // One step down is 440 / 50 = 8.8, and 60 + 8.8 is cut to 68.
    EXPECT_EQ(LinesOf(dc).front(), (Segment{{100 - 5, 68}, {100, 68}})); // short tick, 440/50 lower
}

TEST_F(BaseAxes, DefaultGridDividesThePlotInTenDotted)
{
    f.chart.CRealTimePlot::DrawGrid(0);
    const std::vector<DrawCall> lines = CallsOfKind(dc, DrawCall::Line);
    // Nine lines each way, the vertical ones first. They stand 55 apart from x 155 and reach one
    // unit past the plot at both ends, 501 and 59.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0].points[0], CPoint(155, 501));
    EXPECT_EQ(lines[0].points[1], CPoint(155, 59));
    // Horizontal lines count up from the bottom, 500 - 44 = 456, and stop one unit inside the plot
    // at both ends, 101 and 649.
    EXPECT_EQ(lines[9].points[0], CPoint(101, 456));
    EXPECT_EQ(lines[9].points[1], CPoint(649, 456));
    for (const DrawCall& c : lines) {
        EXPECT_EQ(c.pen.penStyle, PS_DOT);
        EXPECT_EQ(c.pen.color, RGB(192, 192, 192));
    }
}

TEST_F(BaseAxes, AxisTitleAboveOrBelowThePlot)
{
    f.chart.DrawAxisTitle(0, "t", 0);
    f.chart.DrawAxisTitle(0, "u", 2);
    const std::vector<DrawCall> texts = CallsOfKind(dc, DrawCall::Text);
    ASSERT_EQ(texts.size(), 2u);
    // Both titles take x 375, halfway between the plot's left 100 and right 650.
    EXPECT_EQ(texts[0].points[0], CPoint(375, 250));
    EXPECT_EQ(texts[1].points[0], CPoint(375, 420));
    EXPECT_EQ(texts[0].textColor, f.chart.m_TitleColor);
    EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

TEST(AxisTitle, WithoutFontOrContextDrawsNothing)
{
    CScheduleChart chart; // as the schedule driver finds it before the first paint
    // The first call has neither font nor context and must simply return. The second has a context
    // but still no font, which alone is enough to draw nothing.
    chart.DrawAxisTitle(0, "time", 2);
    CRecordingDC dc;
    chart.m_paint.m_pDC = &dc;
    chart.DrawAxisTitle(0, "time", 2);
    EXPECT_TRUE(dc.m_calls.empty());
}

// The fixture leaves the legend on, so the call has to return without drawing a tick or label.
TEST_F(BaseAxes, RightAxisIsTheLegendsPlaceWhileTheLegendIsOn)
{
    f.chart.DrawRightAxis();
    EXPECT_TRUE(dc.m_calls.empty());
}

TEST_F(BaseAxes, LinearRightAxisLabelsFromYmax)
{
    f.chart.ShowLegend(false);
    // Turning the legend off does not by itself move the plot. Laying out again widens it from
    // right 650 to 700, and the axis is placed from there.
    f.chart.LayoutPlot(0, CRect(0, 0, 800, 600));
    f.chart.DrawRightAxis();
    const std::vector<DrawCall> texts = CallsOfKind(dc, DrawCall::Text);
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts.front().text, "30");
    EXPECT_EQ(texts.front().points[0], CPoint(700 + 100 / 6, 60 - 5)); // left, middle
    EXPECT_EQ(LinesOf(dc).size(), 49u);
}

TEST_F(BaseAxes, LogarithmicRightAxisLabelsEachDecade)
{
    f.chart.ShowLegend(false);
    f.chart.m_nRightAxisType = 2;
    // Three decades need four labels, 10 to the power 0 up to 3. At ten positions a decade there
    // are 30, and the ticks at both ends are left out.
    f.chart.m_nDecades = 3;
    f.chart.LayoutPlot(0, CRect(0, 0, 800, 600));
    f.chart.DrawRightAxis();

    std::vector<std::string> labels;
    for (const DrawCall& c : CallsOfKind(dc, DrawCall::Text))
        labels.push_back(c.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "10", "100", "1000"}));
    EXPECT_EQ(LinesOf(dc).size(), 28u); // 30 positions less the first and the last
    // The top label stands at the top of the plot (440 above its bottom).
    EXPECT_NEAR(CallsOfKind(dc, DrawCall::Text).back().points[0].y, 500 - 440 - 5, 1);
}

TEST_F(BaseAxes, AxisPassFramesThePlotAndRestoresTheContext)
{
    // The pen and font selected before the pass are remembered, so that the end of the test can
    // show that they were selected again.
    HPEN pen = dc.GetCurrentPen();
    HFONT font = dc.GetCurrentFont();
    f.chart.DrawAxes();
    const std::vector<DrawCall> lines = CallsOfKind(dc, DrawCall::Line);
    ASSERT_GE(lines.size(), 4u);
    // The frame starts with the bottom edge of the plot, drawn from left to right.
    EXPECT_EQ(lines[0].points[0], CPoint(100, 500));
    EXPECT_EQ(lines[0].points[1], CPoint(650, 500));
    for (const DrawCall& c : lines)
        EXPECT_EQ(c.pen.color, f.chart.m_AxisColor);
    const std::vector<DrawCall> texts = CallsOfKind(dc, DrawCall::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().textColor, f.chart.m_LabelColor);
    EXPECT_EQ(dc.GetCurrentPen(), pen);
    EXPECT_EQ(dc.GetCurrentFont(), font);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetTextColor(), f.chart.m_LabelColor); // the text colour is left as set
}
