// What the plot window draws over the chart, never into a printed or saved
// page: the rows the find bar found, shaded, and, with pinned labels, the
// row names along the left edge and the time axis along the bottom edge of
// the client area, on a background, wherever the chart's own names or axis
// have scrolled out of view. A transparent widget over the viewport, hidden
// while it has nothing to draw.
#pragma once

#include <QWidget>

#include <vector>

class ChronalisWnd;

class CRowOverlay : public QWidget {
    Q_OBJECT
public:
    explicit CRowOverlay(ChronalisWnd* wnd);

    void SetPinned(bool on);
    bool IsPinned() const { return m_bPinned; }
    // The rows found (rows of the chart, top first) and the one gone to
    // last (-1: none).
    void SetFound(const std::vector<int>& rows, int current);

    // The widths of the pinned strips as the last paint drew them, in
    // pixels; 0 where none was drawn.
    int NamesStripWidth() const { return m_nNamesWidth; }
    int AxisStripHeight() const { return m_nAxisHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateVisibility();
    void PaintFound(QPainter& painter);
    void PaintAxis(QPainter& painter);
    void PaintNames(QPainter& painter);

    ChronalisWnd* m_pWnd;
    bool m_bPinned = false;
    std::vector<int> m_found;
    int m_nCurrent = -1;
    int m_nNamesWidth = 0;
    int m_nAxisHeight = 0;
};
