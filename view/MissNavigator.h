// Next / previous missed deadline in the plot window: F3 / Shift+F3 (and
// N / Shift+N) centre the view on the next or previous deadline the chart
// marks as missed, in time order across all tasks, and frame it briefly. The
// chart's drawing is not changed; the frame is a widget laid over it.
#pragma once

#include <QObject>

#include <vector>

class ChronalisWnd;
class QFrame;
class QTimer;

class CMissNavigator : public QObject {
    Q_OBJECT
public:
    // Installs the keys on the window; the navigator is a child of it.
    explicit CMissNavigator(ChronalisWnd* wnd);

    struct Miss {
        double time;    // the deadline
        double release; // of the job that missed it
        int row;
    };
    // The deadlines the chart marks as missed, by time, then by row.
    std::vector<Miss> Misses() const;

    // Goes to the next (direction > 0) or previous miss; the warning sound
    // and false when there is none further.
    bool Go(int direction);

    // The miss last gone to, or -1.
    int Current() const { return m_current; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Mark(const Miss& miss);

    ChronalisWnd* m_pWnd;
    int m_current = -1;
    QFrame* m_pFrame = nullptr;
    QTimer* m_pFrameTimer = nullptr;
};
