// F1: the help window's legend is drawn by the chart's own code, in the
// chart's colours, beside the list of controls.
#include "WindowTestSupport.h"

#include "view/HelpWindow.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace {

bool HasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

} // namespace

TEST(HelpWindow, LegendPicturesShowTheChartsColours)
{
    const QRgb expected[] = {qRgb(200, 0, 0), qRgb(0, 0, 0),   qRgb(0, 0, 255), qRgb(255, 255, 0),
                             qRgb(0, 0, 255), qRgb(0, 200, 0), qRgb(200, 0, 0)};
    ASSERT_EQ(CHelpWindow::LegendCount(), static_cast<int>(std::size(expected)));
    for (int e = 0; e < CHelpWindow::LegendCount(); ++e)
        EXPECT_TRUE(HasColour(CHelpWindow::LegendPicture(e), expected[e])) << CHelpWindow::LegendText(e);
    // The bars fill a good part of their picture.
    const QImage preempted = CHelpWindow::LegendPicture(3);
    EXPECT_EQ(preempted.pixel(24, 16), qRgb(255, 255, 0));
}

TEST(HelpWindow, F1OpensItWithTheControls)
{
    auto wnd = MakeWindow(400, 300, true);
    PressKey(*wnd, Qt::Key_F1);
    auto* key = wnd->findChild<CHelpKey*>();
    ASSERT_NE(key, nullptr);
    ASSERT_NE(key->Window(), nullptr);
    EXPECT_TRUE(key->Window()->isVisible());
    EXPECT_FALSE(key->Window()->isModal());
    QString text;
    for (const QLabel* label : key->Window()->findChildren<QLabel*>())
        text += label->text();
    for (const char* part : {"F3 / N", "F2", "Right click", "Ctrl+P", "J: jobs only"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
}
