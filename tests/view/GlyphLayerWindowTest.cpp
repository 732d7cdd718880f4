// The plot window's repaints through the glyph layer show the very pixels of
// the walk over every event, after the first paint at a zoom and after
// scrolling at that zoom, which lays the layer again without drawing it.
#include "WindowTestSupport.h"

#include <QImage>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

QImage Screen(ChronalisWnd& wnd, bool fast)
{
    wnd.m_Chart.m_bFastGlyphs = fast;
    const QImage image = wnd.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    wnd.m_Chart.m_bFastGlyphs = true;
    return image;
}

// A window lower than the page at the fit zoom, so that it scrolls, over a
// set whose first rows hold several jobs per pixel column.
std::unique_ptr<ChronalisWnd> DenseWindow()
{
    auto wnd = std::make_unique<ChronalisWnd>();
    wnd->resize(900, 420);
    wnd->show();
    QApplication::processEvents();
    RecordingUi quiet;
    CScheduleChart& chart = wnd->m_Chart;
    chart.AddTask(0, "fast", 0, 0.04, 0, 0.015, 0.0);
    chart.AddTask(0, "mid", 0, 0.3, 0.2, 0.07, 0.0);
    for (int i = 0; i < 30; ++i)
        chart.AddTask(0, ("T" + std::to_string(i)).c_str(), 0, 1.0 + 1.7 * i, 0, 0.02 * (i + 1), 0.0);
    ScheduleAndShow(*wnd);
    return wnd;
}

} // namespace

TEST(GlyphLayerWindow, RepaintsAtTheFitZoomAndAfterScrollingMatchTheWholeWalk)
{
    RecordingUi ui;
    auto wnd = DenseWindow();
    wnd->ZoomFit();
    QApplication::processEvents();
    const QImage first = Screen(*wnd, true);
    EXPECT_TRUE(wnd->m_Chart.LastGlyphPaint().usedLayer);
    ASSERT_TRUE(first == Screen(*wnd, false));

    QScrollBar* bar = wnd->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (int value : {bar->maximum() / 3, bar->maximum() / 2 + 7, bar->maximum()}) {
        bar->setValue(value);
        QApplication::processEvents();
        const QImage fast = Screen(*wnd, true);
        EXPECT_TRUE(wnd->m_Chart.LastGlyphPaint().usedLayer) << value;
        EXPECT_FALSE(wnd->m_Chart.LastGlyphPaint().builtLayer) << value;
        ASSERT_TRUE(fast == Screen(*wnd, false)) << "scrolled to " << value;
    }
}

TEST(GlyphLayerWindow, ZoomedInRepaintsMatchTheWholeWalk)
{
    RecordingUi ui;
    auto wnd = DenseWindow();
    wnd->ZoomFit();
    for (int step = 0; step < 4; ++step) {
        wnd->ZoomIn();
        QApplication::processEvents();
        for (int value : {0, wnd->horizontalScrollBar()->maximum() / 2}) {
            wnd->horizontalScrollBar()->setValue(value);
            QApplication::processEvents();
            const QImage fast = Screen(*wnd, true);
            ASSERT_TRUE(fast == Screen(*wnd, false)) << "zoom step " << step << " at " << value;
        }
    }
}
