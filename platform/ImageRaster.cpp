#include "platform/ImageRaster.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Lines longer than this along either axis are left to the painter: they are
// few (a paint has many lines only when they are short), and their masks
// would take memory for nothing.
constexpr int kLongestCopiedLine = 256;
// Pixels kept in all masks of one thread together; beyond it, lines of new
// extents are left to the painter.
constexpr size_t kMaskPixelBudget = 1 << 20;
// Room around a line drawn to learn its mask.
constexpr int kScratchMargin = 3;

struct LineMask {
    std::vector<QPoint> pixels; // relative to the line's start
};

// Extents up to this along both axes are looked up in a table, the others in
// a map: the chart's markers and bars at small zooms are all this short.
constexpr int kTableReach = 32;
constexpr int kTableSide = 2 * kTableReach + 1;

// The masks learned so far, by extent. Per thread, as a painter may paint on
// an image in any thread.
struct MaskCache {
    std::unordered_map<int, LineMask> masks;
    const LineMask* table[kTableSide][kTableSide] = {};
    size_t pixels = 0;
};

int MaskKey(int dx, int dy)
{
    return (dx + kLongestCopiedLine) * (2 * kLongestCopiedLine + 1) + (dy + kLongestCopiedLine);
}

// Draws the line with a painter on a scratch image and keeps the pixels set.
LineMask LearnMask(int dx, int dy)
{
    const int ox = std::abs(dx) + kScratchMargin;
    const int oy = std::abs(dy) + kScratchMargin;
    QImage scratch(2 * ox + 1, 2 * oy + 1, QImage::Format_RGB32);
    scratch.fill(Qt::black);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing, false);
        QPen pen(Qt::white);
        pen.setWidth(0);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(CImageRaster::OnePixelLine(ox, oy, ox + dx, oy + dy));
    }
    LineMask mask;
    for (int y = 0; y < scratch.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x)
            if (row[x] != qRgb(0, 0, 0))
                mask.pixels.emplace_back(x - ox, y - oy);
    }
    return mask;
}

// The mask of a line of this extent, or null when the budget is spent.
const LineMask* MaskFor(int dx, int dy)
{
    thread_local MaskCache cache;
    const bool inTable = std::abs(dx) <= kTableReach && std::abs(dy) <= kTableReach;
    const LineMask** slot = inTable ? &cache.table[dx + kTableReach][dy + kTableReach] : nullptr;
    if (slot && *slot)
        return *slot;
    const int key = MaskKey(dx, dy);
    auto found = cache.masks.find(key);
    if (found == cache.masks.end()) {
        if (cache.pixels > kMaskPixelBudget)
            return nullptr;
        LineMask mask = LearnMask(dx, dy);
        cache.pixels += mask.pixels.size();
        // Map entries stay where they are as the map grows.
        found = cache.masks.emplace(key, std::move(mask)).first;
    }
    if (slot)
        *slot = &found->second;
    return &found->second;
}

bool IsOpaqueRgb32(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

std::unique_ptr<CImageRaster> CImageRaster::ForPainter(QPainter* painter)
{
    if (!painter || !painter->isActive() || !painter->paintEngine()
        || painter->paintEngine()->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice* device = painter->device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    QImage* image = static_cast<QImage*>(device);
    // The painter writes into the image's own pixels; a shared image would
    // be copied by taking them for writing, leaving the painter on the old.
    if (!IsOpaqueRgb32(image->format()) || !image->isDetached())
        return nullptr;
    if (!painter->deviceTransform().isIdentity() || painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return std::unique_ptr<CImageRaster>(new CImageRaster(image));
}

CImageRaster::CImageRaster(QImage* image)
    : m_image(image), m_bits(image->bits()), m_stride(image->bytesPerLine()), m_width(image->width()),
      m_height(image->height()), m_clip(image->rect())
{}

QLineF CImageRaster::OnePixelLine(int x0, int y0, int x1, int y1)
{
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    QLineF line(x0, y0, x1, y1);
    const bool backwards = std::abs(dx) >= std::abs(dy) ? dx < 0 : dy < 0;
    if (backwards) {
        const double major = std::max(std::abs(dx), std::abs(dy));
        line.translate(-dx / major, -dy / major);
    }
    return line;
}

void CImageRaster::SetClip(const QRect& clip)
{
    m_clip = clip.intersected(m_image->rect());
}

void CImageRaster::FillRect(const QRect& rect, QRgb colour)
{
    // Plain integer bounds, right and bottom excluded: a paint at 100 % fills
    // hundreds of thousands of rectangles a pixel or two wide.
    const int left = std::max(rect.left(), m_clip.left());
    const int right = std::min(rect.left() + rect.width(), m_clip.left() + m_clip.width());
    const int top = std::max(rect.top(), m_clip.top());
    const int bottom = std::min(rect.top() + rect.height(), m_clip.top() + m_clip.height());
    if (left >= right || top >= bottom)
        return;
    const QRgb pixel = colour | 0xFF000000u;
    uchar* line = m_bits + top * m_stride;
    for (int y = top; y < bottom; ++y, line += m_stride) {
        QRgb* row = reinterpret_cast<QRgb*>(line);
        std::fill(row + left, row + right, pixel);
    }
}

bool CImageRaster::DrawLine(int x0, int y0, int x1, int y1, QRgb colour)
{
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    if ((dx == 0) != (dy == 0))
        return DrawLevelOrUprightLine(x0, y0, x1, y1, colour);
    if (std::abs(dx) > kLongestCopiedLine || std::abs(dy) > kLongestCopiedLine)
        return false;
    // The painter cuts a line short only where it passes beyond the image,
    // whatever the clip, which then just leaves pixels out: a line that the
    // painter is given within the image is its mask, less what the clip
    // leaves out. (A line drawn backwards is given moved by a step.)
    if (!GivenWithinImage(x0, y0, x1, y1))
        return false;
    const int xlo = std::min(x0, x1), xhi = std::max(x0, x1);
    const int ylo = std::min(y0, y1), yhi = std::max(y0, y1);
    const LineMask* mask = MaskFor(dx, dy);
    if (!mask)
        return false;
    const QRgb pixel = colour | 0xFF000000u;
    // A line's pixels lie between its ends, give or take the one step that
    // moves a line drawn backwards.
    const int left = m_clip.left(), top = m_clip.top();
    const int right = left + m_clip.width(), bottom = top + m_clip.height(); // excluded
    if (xlo - 1 >= left && xhi + 1 < right && ylo - 1 >= top && yhi + 1 < bottom) {
        for (const QPoint& p : mask->pixels)
            reinterpret_cast<QRgb*>(m_bits + (y0 + p.y()) * m_stride)[x0 + p.x()] = pixel;
        return true;
    }
    for (const QPoint& p : mask->pixels) {
        const int x = x0 + p.x(), y = y0 + p.y();
        if (x >= left && x < right && y >= top && y < bottom)
            reinterpret_cast<QRgb*>(m_bits + y * m_stride)[x] = pixel;
    }
    return true;
}

bool CImageRaster::GivenWithinImage(int x0, int y0, int x1, int y1) const
{
    const QLineF given = OnePixelLine(x0, y0, x1, y1);
    return std::min(given.x1(), given.x2()) >= 0 && std::max(given.x1(), given.x2()) <= m_width - 1
        && std::min(given.y1(), given.y2()) >= 0 && std::max(given.y1(), given.y2()) <= m_height - 1;
}

bool CImageRaster::DrawLevelOrUprightLine(int x0, int y0, int x1, int y1, QRgb colour)
{
    // A level line lies on its row, an upright one on its column: one whose
    // row or column is outside the image sets no pixel.
    const bool level = y0 == y1;
    if (level ? (y0 < 0 || y0 >= m_height) : (x0 < 0 || x0 >= m_width))
        return true;
    // Given within the image, such a line of any length is the run of
    // pixels from its start up to its end, the end left out (its mask, as
    // for the short lines); the clip leaves out what lies beyond it. One
    // given beyond the image is left to the painter, which cuts it there.
    if (!GivenWithinImage(x0, y0, x1, y1))
        return false;
    const int from = level ? x0 : y0, to = level ? x1 : y1;
    const int first = from < to ? from : to + 1; // the run, both ends included
    const int length = std::abs(to - from);
    FillRect(level ? QRect(first, y0, length, 1) : QRect(x0, first, 1, length), colour);
    return true;
}

void CImageRaster::PutIndexed(const uint8_t* indices, int width, int height, const uint32_t* palette,
                              int paletteSize, const QPoint& at, const QRect& limit)
{
    const QRect target = m_clip.intersected(limit).intersected(QRect(at.x(), at.y(), width, height));
    if (target.isEmpty())
        return;
    // Indices beyond the palette are not expected; they draw black.
    QRgb colours[256];
    for (int k = 0; k < 256; ++k)
        colours[k] = (k < paletteSize ? palette[k] : 0u) | 0xFF000000u;
    // Eight indices at a time: between a chart's rows the layer leaves long
    // stretches as they are, bars at a high zoom are long runs of one
    // colour, and within a row at a low zoom the colour changes every few
    // pixels, which a select per pixel follows without branching.
    const int left = target.left() - at.x();
    const int right = left + target.width(); // excluded
    for (int y = target.top(); y < target.top() + target.height(); ++y) {
        const uint8_t* source = indices + static_cast<size_t>(y - at.y()) * width;
        QRgb* row = reinterpret_cast<QRgb*>(m_bits + y * m_stride) + at.x();
        int x = left;
        for (; x + 8 <= right; x += 8) {
            uint64_t eight;
            std::memcpy(&eight, source + x, 8);
            if (!eight)
                continue;
            if (eight == source[x] * 0x0101010101010101ull) {
                std::fill(row + x, row + x + 8, colours[source[x]]);
                continue;
            }
            for (int k = x; k < x + 8; ++k)
                row[k] = source[k] ? colours[source[k]] : row[k];
        }
        for (; x < right; ++x)
            row[x] = source[x] ? colours[source[x]] : row[x];
    }
}
