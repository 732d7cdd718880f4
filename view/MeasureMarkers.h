// Measuring in the plot window: two markers on the time axis, set by a
// Shift+drag (in either mouse mode) or by M and then two clicks. The span
// between them is shaded and labelled with its length and both times;
// Escape clears them. They are kept as times, so they stay on their moments
// through zoom and scroll. Drawn by the overlay, on screen only.
#pragma once

#include "view/ChartPixels.h"

#include <QObject>
#include <QRect>
#include <QString>

class ChronalisWnd;
class QPainter;

class CMeasureMarkers : public QObject {
    Q_OBJECT
public:
    explicit CMeasureMarkers(ChronalisWnd* wnd);

    // M (arms the two clicks, or disarms them) and Escape (clears, while
    // there is something to clear). False for any other key.
    bool OnKey(int key, Qt::KeyboardModifiers modifiers);

    // Markers set: 0, 1 (the first click of M) or 2.
    int Count() const { return m_count; }
    double First() const { return m_first; }
    double Second() const { return m_second; }
    // M was pressed and the clicks are awaited.
    bool IsArmed() const { return m_bArmed; }
    // Both markers as times, the earlier first; the markers go when count is not 2.
    void Set(double from, double to);
    void Clear();
    // "Δt = 2.5 (5 to 7.5)" for two markers; empty otherwise.
    QString Label() const;

    // The shaded span, the two marker lines and the label over the span at
    // the top of the plot, inside area.
    void Paint(QPainter& painter, const ChartPixels& pixels, const QRect& area) const;
    // Where Paint writes the label, in viewport pixels (empty without it).
    QRect LabelBox(const ChartPixels& pixels, const QRect& area) const;

    static const QColor& LineColor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The time of a viewport column in as few digits as its pixel allows,
    // inside the time axis; false when the chart is not shown.
    bool TimeAt(int x, double& time) const;
    void Changed();
    void Disarm();

    ChronalisWnd* m_pWnd;
    int m_count = 0;
    double m_first = 0;
    double m_second = 0;
    bool m_bArmed = false;
    bool m_bAwaitingSecond = false; // the first click of M was made
    bool m_bDragging = false;
    bool m_bSwallowRelease = false; // the press was ours, so is its release
};
