// The resources drawn by us (the hand cursor 129, the application icon 128),
// the version record, and the program's platform UI.
#include "res/Resources.h"

#include "app/Chronalis.h"
#include "platform/QtPlatformUi.h"

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

TEST(HandCursor, Is32By32WithTheHotSpotInsideTheHand)
{
    const QCursor cursor = LoadHandCursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(16, 15));
    const QImage bits = cursor.bitmap().toImage();
    const QImage mask = cursor.mask().toImage();
    ASSERT_EQ(bits.size(), QSize(32, 32));
    ASSERT_EQ(mask.size(), QSize(32, 32));

    int black = 0, white = 0, transparent = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool opaque = qGray(mask.pixel(x, y)) < 128; // a set bit shows dark
            const bool dark = qGray(bits.pixel(x, y)) < 128;
            if (!opaque)
                ++transparent;
            else if (dark)
                ++black;
            else
                ++white;
            // Bitmap and mask agree with the picture the cursor is drawn from.
            const char c = HandCursorImage()[y][x];
            EXPECT_EQ(opaque, c != ' ') << x << "," << y;
            EXPECT_EQ(opaque && dark, c == 'X') << x << "," << y;
        }
    }
    // Monochrome: a black outline around a white fill, transparent around.
    EXPECT_GT(black, 50);
    EXPECT_GT(white, black);
    EXPECT_GT(transparent, 32 * 32 / 2);
    // The hot spot is on the hand, not on the transparent background.
    EXPECT_NE(HandCursorImage()[15][16], ' ');
}

TEST(AppIcon, RendersAtTheUsualSizes)
{
    const QIcon icon = LoadAppIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48, 128}) {
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // Something opaque is drawn in the middle.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
    }
}

TEST(VersionRecord, NamesTheProgramAndItsVersion)
{
    ApplyVersionRecord();
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("Chronalis"));
    EXPECT_EQ(QApplication::applicationVersion(), QStringLiteral(CHRONALIS_VERSION));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("chronalis"));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST(QtPlatformUi, IsInstalledForItsLifetime)
{
    IPlatformUi* before = &PlatformUi();
    {
        QtPlatformUi ui;
        EXPECT_EQ(&PlatformUi(), &ui);
        ui.WarningSound(); // returns at once without a sound device
    }
    EXPECT_EQ(&PlatformUi(), before);
}
