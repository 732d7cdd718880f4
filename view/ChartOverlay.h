// A transparent layer over the plot window's viewport that draws, on screen
// only, what reads times off the chart: the time cursor and the measuring
// markers. It is a sibling laid over the viewport, not part of the chart's
// drawing, so printing, the saved pages and the saved views (which draw the
// chart through their own device contexts) never contain it.
#pragma once

#include "view/ChartPixels.h"

#include <QWidget>

class ChronalisWnd;

class CChartOverlay : public QWidget {
    Q_OBJECT
public:
    explicit CChartOverlay(ChronalisWnd* wnd);

    // Shows the layer when it has something to draw and repaints it.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HasSomethingToDraw() const;

    ChronalisWnd* m_pWnd;
    // The correspondence of the last paint: a viewport paint with another
    // one (a scroll, a zoom) repaints the layer too.
    ChartPixels m_painted;
    bool m_bPainted = false;
};
