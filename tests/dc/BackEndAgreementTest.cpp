// The same drawing through the recording and the painter back ends: the
// pixels the painter touches must be where the recorded geometry says.
#include "ImageProbe.h"
#include "platform/QtPainterDC.h"
#include "platform/RecordingDC.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using Drawing = std::function<void(CDC&)>;

// Prepares a context as the plot window does: 0.1 mm units, y upward, the
// logical origin near the image's top-left corner.
void Prepare(CDC& dc)
{
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(10, 10);
}

CRect Union(const CRect& a, const CRect& b)
{
    if (a.IsRectEmpty())
        return b;
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

// The device pixels a recorded call covers, right and bottom excluded.
CRect ExpectedDeviceBox(const CDC& dc, const DrawCall& call)
{
    if (call.kind == DrawCall::Line || call.kind == DrawCall::Polygon) {
        CRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
        for (CPoint p : call.points) {
            dc.LPtoDP(&p);
            box = CRect(std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + 1),
                        std::max(box.bottom, p.y + 1));
        }
        return box;
    }
    CRect box = call.rect;
    dc.LPtoDP(&box);
    box.NormalizeRect();
    return box;
}

struct AgreementCase {
    std::string name;
    Drawing draw;
};

class BackEndAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(BackEndAgreement, PaintedPixelsMatchTheRecordedGeometry)
{
    const AgreementCase& c = GetParam();

    CRecordingDC recording(CSize(400, 300), 96, 96);
    Prepare(recording);
    c.draw(recording);
    ASSERT_FALSE(recording.m_calls.empty());
    CRect expected;
    for (const DrawCall& call : recording.m_calls)
        expected = Union(expected, ExpectedDeviceBox(recording, call));

    QImage image = WhiteImage(400, 300);
    {
        QPainter painter(&image);
        CQtPainterDC dc(&painter);
        Prepare(dc);
        c.draw(dc);
    }
    const CRect ink = InkBox(image);
    EXPECT_NEAR(ink.left, expected.left, 1);
    EXPECT_NEAR(ink.top, expected.top, 1);
    EXPECT_NEAR(ink.right, expected.right, 1);
    EXPECT_NEAR(ink.bottom, expected.bottom, 1);
}

void Line(CDC& dc, int x0, int y0, int x1, int y1)
{
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

void Triangle(CDC& dc)
{
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH old = dc.SelectObject(brush);
    const CPoint glyph[] = {CPoint(300, -300), CPoint(340, -200), CPoint(380, -300)};
    dc.Polygon(glyph, 3);
    dc.SelectObject(old);
    DeleteObject(brush);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, BackEndAgreement,
    ::testing::Values(AgreementCase{"HorizontalLine", [](CDC& dc) { Line(dc, 0, -100, 500, -100); }},
                      AgreementCase{"VerticalLineDownward", [](CDC& dc) { Line(dc, 200, 0, 200, -600); }},
                      AgreementCase{"DiagonalLine", [](CDC& dc) { Line(dc, 50, -50, 450, -300); }},
                      AgreementCase{"FillRect",
                                    [](CDC& dc) { Fill(dc, CRect(100, -100, 600, -400), RGB(0, 0, 255)); }},
                      AgreementCase{"Rectangle", [](CDC& dc) { dc.Rectangle(0, 0, 800, -500); }},
                      AgreementCase{"Polygon", [](CDC& dc) { Triangle(dc); }},
                      AgreementCase{"Disc", [](CDC& dc) { dc.Ellipse(400, -400, 500, -500); }},
                      AgreementCase{"ChartLikeDrawing",
                                    [](CDC& dc) {
                                        Fill(dc, CRect(0, 0, 1000, -700), RGB(230, 230, 230));
                                        dc.Rectangle(50, -50, 950, -650);
                                        for (int x = 100; x <= 900; x += 100)
                                            Line(dc, x, -600, x, -620);
                                        Triangle(dc);
                                        Fill(dc, CRect(400, -500, 700, -540), RGB(0, 128, 0));
                                    }}),
    [](const ::testing::TestParamInfo<AgreementCase>& info) { return info.param.name; });

} // namespace
