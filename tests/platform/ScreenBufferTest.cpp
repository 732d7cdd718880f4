// The image a widget paints on before copying to the screen: the widget's
// size and resolution, kept from one paint to the next.
#include "platform/ScreenBuffer.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(ScreenBuffer, MatchesTheWidgetAndIsKeptWhileItDoes)
{
    QWidget widget;
    widget.resize(300, 200);
    QImage buffer;
    ASSERT_TRUE(PrepareScreenBuffer(buffer, widget, QImage::Format_RGB32));
    EXPECT_EQ(buffer.size(), QSize(300, 200));
    EXPECT_EQ(buffer.format(), QImage::Format_RGB32);
    EXPECT_EQ(buffer.logicalDpiX(), widget.logicalDpiX());
    EXPECT_EQ(buffer.logicalDpiY(), widget.logicalDpiY());

    const qint64 key = buffer.cacheKey();
    ASSERT_TRUE(PrepareScreenBuffer(buffer, widget, QImage::Format_RGB32));
    EXPECT_EQ(buffer.cacheKey(), key) << "the same size keeps the image";

    widget.resize(310, 200);
    ASSERT_TRUE(PrepareScreenBuffer(buffer, widget, QImage::Format_RGB32));
    EXPECT_EQ(buffer.size(), QSize(310, 200));
    ASSERT_TRUE(PrepareScreenBuffer(buffer, widget, QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(buffer.format(), QImage::Format_ARGB32_Premultiplied);
}
