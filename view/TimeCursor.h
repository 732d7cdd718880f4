// The time cursor of the plot window: while the mouse is over the plot area,
// a thin vertical line follows it and the time under it is written at the
// time axis, in as few digits as the pixel allows. It is drawn by the
// overlay (view/ChartOverlay.h), on screen only, and hides during a drag.
#pragma once

#include "view/ChartPixels.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

class ChronalisWnd;
class QPainter;

// What the cursor shows for one mouse position.
struct TimeReadout {
    bool shown = false; // the mouse is over the plot area
    int x = 0;          // the line's viewport column: the mouse's own
    double time = 0;
    QString text; // the time as a task file writes it
};

class CTimeCursor : public QObject {
    Q_OBJECT
public:
    explicit CTimeCursor(ChronalisWnd* wnd);

    // The readout for a viewport pixel as the window is now.
    TimeReadout ReadoutAt(const QPoint& pixel) const;
    // The readout at the mouse's last place over the viewport; not shown
    // once it has left, or while a drag goes on.
    TimeReadout Current() const;
    // The line from the plot's top to the axis and the time's box below the
    // axis, both kept inside area.
    void Paint(QPainter& painter, const ChartPixels& pixels, const QRect& area) const;
    // Where Paint writes the text of a readout, in viewport pixels.
    QRect TextBox(const TimeReadout& readout, const ChartPixels& pixels, const QRect& area) const;

    // The line's colour, for those that look for it.
    static const QColor& LineColor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ChronalisWnd* m_pWnd;
    bool m_bHaveMouse = false;
    QPoint m_mouse;
};
