// Next / previous missed deadline in the plot window: F3 / Shift+F3 (and
// N / Shift+N) centre the view on the next or previous deadline the chart
// marks as missed, in time order across all tasks, and frame it briefly;
// a job narrower than MIN_JOB_PIXELS, or wider than the window, is zoomed to
// about half the window's width. With none further, the warning sound and
// for a moment a note "No further missed deadline". The chart's drawing is
// not changed; the frame and the note are widgets laid over it.
#pragma once

#include <QObject>

#include <vector>

class ChronalisWnd;
class QFrame;
class QLabel;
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
    // The note shown when there is no miss further.
    QLabel* Note() const { return m_pNote; }

    // A job narrower than this on screen is zoomed to.
    static constexpr int MIN_JOB_PIXELS = 40;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Mark(const Miss& miss);
    void ShowNote();

    ChronalisWnd* m_pWnd;
    int m_current = -1;
    QFrame* m_pFrame = nullptr;
    QTimer* m_pFrameTimer = nullptr;
    QLabel* m_pNote = nullptr;
    QTimer* m_pNoteTimer = nullptr;
};
