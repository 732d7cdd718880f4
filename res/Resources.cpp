#include "res/Resources.h"

#include <QBitmap>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// Cursor 129. Fingers up, thumb at the left; the hot spot (16, 15) lies in
// the middle finger, just above the palm.
const char* const kHand[32] = {
    "                                ", "                                ", "              XXXX              ",
    "              X..XXXXX          ", "          XXXXX..X...X          ", "          X...X..X...X          ",
    "          X...X..X...XXXX       ", "          X...X..X...X..X       ", "          X...X..X...X..X       ",
    "          X...X..X...X..X       ", "          X...X..X...X..X       ", "     XX   X...X..X...X..X       ",
    "    X..X  X...X..X...X..X       ", "    X...X X...X..X...X..X       ", "    X...X X...X..X...X..X       ",
    "     X...XX...X..X...X..X       ", "     X....X...X..X...X..X       ", "      X.................X       ",
    "      X.................X       ", "       X................X       ", "       X................X       ",
    "        X...............X       ", "        X...............X       ", "         X..............X       ",
    "         X.............X        ", "          X............X        ", "          X...........X         ",
    "           X..........X         ", "           X..........X         ", "           XXXXXXXXXXXX         ",
    "                                ", "                                ",
};

} // namespace

// The icon is compiled in from res/chronalis.svg (the same file is installed
// for the desktop). The resource lives in a static library, so it is
// registered here, where it is used.
static QByteArray IconSvg()
{
    Q_INIT_RESOURCE(chronalis_resources);
    QFile file(QStringLiteral(":/chronalis/chronalis.svg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char* const* HandCursorImage()
{
    return kHand;
}

QCursor LoadHandCursor()
{
    // In a cursor's bitmap a set bit is black; in its mask a set bit is opaque.
    QImage bits(32, 32, QImage::Format_MonoLSB);
    QImage mask(32, 32, QImage::Format_MonoLSB);
    bits.setColorCount(2);
    mask.setColorCount(2);
    for (QImage* image : {&bits, &mask}) {
        image->setColor(0, qRgb(255, 255, 255));
        image->setColor(1, qRgb(0, 0, 0));
        image->fill(0);
    }
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const char c = kHand[y][x];
            bits.setPixel(x, y, c == 'X' ? 1 : 0);
            mask.setPixel(x, y, c == ' ' ? 0 : 1);
        }
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), HAND_HOTSPOT_X, HAND_HOTSPOT_Y);
}

QIcon LoadAppIcon()
{
    QSvgRenderer renderer(IconSvg());
    QIcon icon;
    if (!renderer.isValid())
        return icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
