// Fills and lines written straight into an image's pixels must give exactly
// the picture the painter gives: the same drawing is made both ways and the
// images compared pixel by pixel.
#include "platform/ImageRaster.h"
#include "ImageProbe.h"
#include "platform/QtPainterDC.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

using Drawing = std::function<void(CDC&)>;

QImage Draw(const Drawing& draw, bool writePixels, QImage::Format format = QImage::Format_RGB32)
{
    QImage image = WhiteImage(300, 240).convertToFormat(format);
    {
        QPainter painter(&image);
        CQtPainterDC dc(&painter, false, writePixels);
        draw(dc);
    }
    return image;
}

// The first differing pixel, for the failure message.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "none";
}

void ExpectSamePicture(const Drawing& draw, QImage::Format format = QImage::Format_RGB32)
{
    const QImage written = Draw(draw, true, format);
    const QImage painted = Draw(draw, false, format);
    EXPECT_EQ(written, painted) << FirstDifference(written, painted);
}

void Line(CDC& dc, int x0, int y0, int x1, int y1, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 0, color);
    HGDIOBJ old = dc.SelectObject(pen);
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
    dc.SelectObject(old);
    DeleteObject(pen);
}

COLORREF RandomColour(std::mt19937& rng)
{
    std::uniform_int_distribution<int> channel(0, 255);
    return RGB(channel(rng), channel(rng), channel(rng));
}

// Lines of every direction and length, short ones (the ones copied) most,
// starting anywhere on the image and beyond it, under a clip that cuts some.
void RandomLines(CDC& dc, unsigned seed, int count)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> start(-20, 320);
    std::uniform_int_distribution<int> shortStep(-12, 12);
    std::uniform_int_distribution<int> longStep(-300, 300);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int i = 0; i < count; ++i) {
        const int x0 = start(rng);
        const int y0 = start(rng);
        int dx = 0;
        int dy = 0;
        switch (kind(rng)) {
        case 0:
        case 1:
        case 2:
        case 3:
            dx = shortStep(rng);
            dy = shortStep(rng);
            break;
        case 4: dx = shortStep(rng); break; // horizontal
        case 5: dy = shortStep(rng); break; // vertical
        case 6: dx = longStep(rng); break;  // long horizontal
        case 7: dy = longStep(rng); break;  // long vertical
        default:
            dx = longStep(rng);
            dy = longStep(rng);
            break;
        }
        Line(dc, x0, y0, x0 + dx, y0 + dy, RandomColour(rng));
    }
}

void RandomFills(CDC& dc, unsigned seed, int count)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> corner(-40, 340);
    std::uniform_int_distribution<int> size(-6, 30);
    for (int i = 0; i < count; ++i) {
        const int x = corner(rng);
        const int y = corner(rng);
        Fill(dc, CRect(x, y, x + size(rng), y + size(rng)), RandomColour(rng));
    }
}

} // namespace

TEST(ImageRaster, LinesAreThePaintersPixels)
{
    for (unsigned seed = 1; seed <= 5; ++seed)
        ExpectSamePicture([seed](CDC& dc) { RandomLines(dc, seed, 3000); });
}

TEST(ImageRaster, LinesUnderAClipAreThePaintersPixels)
{
    for (unsigned seed = 11; seed <= 15; ++seed)
        ExpectSamePicture([seed](CDC& dc) {
            dc.IntersectClipRect(37, 21, 251, 190);
            RandomLines(dc, seed, 3000);
        });
}

// Lines of every extent up to a few pixels from starts on both sides of an
// edge, where the painter may cut them: along the image's four sides, or
// along a clip's. Starts along one side lie far enough apart that no line
// covers another's pixels.
void LinesAcrossEdges(CDC& dc, const CRect& edges, int depth, int dx, int dy)
{
    constexpr int kSpacing = 14;
    for (int x = edges.left + 20; x < edges.right - 20; x += kSpacing) {
        Line(dc, x, edges.top + depth, x + dx, edges.top + depth + dy, RGB(200, 0, 0));
        Line(dc, x, edges.bottom - 1 - depth, x + dx, edges.bottom - 1 - depth + dy, RGB(0, 0, 200));
    }
    for (int y = edges.top + 20; y < edges.bottom - 20; y += kSpacing) {
        Line(dc, edges.left + depth, y, edges.left + depth + dx, y + dy, RGB(0, 150, 0));
        Line(dc, edges.right - 1 - depth, y, edges.right - 1 - depth + dx, y + dy, RGB(0, 0, 0));
    }
}

TEST(ImageRaster, LinesAtTheImageAndClipEdgesAreThePaintersPixels)
{
    constexpr int kReach = 6;
    const CRect image(0, 0, 300, 240);
    const CRect clip(37, 21, 251, 190);
    for (bool clipped : {false, true}) {
        const CRect edges = clipped ? clip : image;
        for (int depth = -3; depth <= 3; ++depth) {
            for (int dx = -kReach; dx <= kReach; ++dx) {
                for (int dy = -kReach; dy <= kReach; ++dy) {
                    ExpectSamePicture([&](CDC& dc) {
                        if (clipped)
                            dc.IntersectClipRect(clip.left, clip.top, clip.right, clip.bottom);
                        LinesAcrossEdges(dc, edges, depth, dx, dy);
                    });
                    ASSERT_FALSE(HasFailure()) << (clipped ? "clip" : "image") << " edges, " << depth
                                               << " pixels in, lines of " << dx << "," << dy;
                }
            }
        }
    }
}

// Lines along a row or a column are written whatever their length: every
// length up to the image's, both ways, from starts at, near and beyond the
// ends of the image and of a clip, on rows and columns inside and outside.
TEST(ImageRaster, LevelAndUprightLinesOfAnyLengthAreThePaintersPixels)
{
    const int kLong = 1400, kShort = 40;
    const CRect clip(5, 3, kLong - 7, kShort - 4);
    auto drawBothWays = [&](bool upright, bool clipped, int length) {
        QImage images[2];
        for (const bool writePixels : {false, true}) {
            QImage image = WhiteImage(upright ? kShort : kLong, upright ? kLong : kShort);
            {
                QPainter painter(&image);
                CQtPainterDC dc(&painter, false, writePixels);
                if (clipped)
                    dc.IntersectClipRect(clip.left, clip.top, upright ? clip.bottom : clip.right,
                                         upright ? clip.right : clip.bottom);
                // Across: rows (or columns) -2 to kShort + 1, each its own.
                for (int across = -2; across < kShort + 2; ++across) {
                    const int start = (across * 37) % 11 - 5 + (across % 3 == 0 ? kLong - length : 0);
                    const int end = across % 2 ? start + length : start - length;
                    const COLORREF colour = RGB(across * 5, 0, 255 - across * 5);
                    if (upright)
                        Line(dc, across, start, across, end, colour);
                    else
                        Line(dc, start, across, end, across, colour);
                }
            }
            images[writePixels] = image;
        }
        EXPECT_EQ(images[true], images[false]) << FirstDifference(images[true], images[false]);
    };
    for (const bool upright : {false, true})
        for (const bool clipped : {false, true})
            for (int length = 1; length <= kLong + 3; length += length < 300 ? 1 : 97) {
                drawBothWays(upright, clipped, length);
                ASSERT_FALSE(HasFailure())
                    << (upright ? "upright" : "level") << (clipped ? ", clipped" : "") << ", length " << length;
            }
}

TEST(ImageRaster, FillsAreThePaintersPixels)
{
    ExpectSamePicture([](CDC& dc) {
        RandomFills(dc, 3, 2000);
        dc.IntersectClipRect(50, 60, 200, 150);
        RandomFills(dc, 4, 2000);
    });
}

TEST(ImageRaster, MappedDrawingsAreThePaintersPixelsInEveryImageFormat)
{
    // The chart's mapping: 0.1 mm units, y upward, origin inside the image.
    const Drawing draw = [](CDC& dc) {
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetViewportOrg(15, 225);
        RandomFills(dc, 21, 500);
        RandomLines(dc, 22, 2000);
        dc.IntersectClipRect(100, 100, 600, 400);
        RandomLines(dc, 23, 2000);
    };
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888})
        ExpectSamePicture(draw, format);
}

TEST(ImageRaster, LineOnePixelLineLeavesTheEndOut)
{
    // Forward lines are drawn as they are; a backward one is moved back one
    // step along itself, so its start is drawn and its end is not.
    EXPECT_EQ(CImageRaster::OnePixelLine(2, 3, 9, 5), QLineF(2, 3, 9, 5));
    EXPECT_EQ(CImageRaster::OnePixelLine(9, 5, 2, 5), QLineF(10, 5, 3, 5));
    EXPECT_EQ(CImageRaster::OnePixelLine(4, 8, 4, 0), QLineF(4, 9, 4, 1));
    QImage image = WhiteImage(20, 20);
    {
        QPainter painter(&image);
        CQtPainterDC dc(&painter);
        Line(dc, 15, 4, 5, 4, RGB(0, 0, 0));
    }
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(IsInk(image, x, 4), x > 5 && x <= 15) << x;
}

TEST(ImageRaster, OnlyOpaqueThirtyTwoBitImagesPaintedOneToOneAreWritten)
{
    QImage rgb = WhiteImage(10, 10);
    {
        QPainter painter(&rgb);
        EXPECT_NE(CImageRaster::ForPainter(&painter), nullptr);
        painter.setOpacity(0.5);
        EXPECT_EQ(CImageRaster::ForPainter(&painter), nullptr);
        painter.setOpacity(1.0);
        painter.setCompositionMode(QPainter::CompositionMode_Xor);
        EXPECT_EQ(CImageRaster::ForPainter(&painter), nullptr);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.scale(2, 2);
        EXPECT_EQ(CImageRaster::ForPainter(&painter), nullptr);
    }
    QImage indexed = rgb.convertToFormat(QImage::Format_RGB16);
    {
        QPainter painter(&indexed);
        EXPECT_EQ(CImageRaster::ForPainter(&painter), nullptr);
    }
}
