// The views the user has seen in the plot window, to step back and forward
// through: Alt+Left or Backspace goes back, Alt+Right forward. A view is a
// zoom and a centre. Each paint of the chart looks at the view shown: at a
// new zoom it is a new step (the steps ahead are dropped, as in a browser);
// at the same zoom, scrolling and panning move the present step's centre.
// A jump (go to time) is a step of its own. The centre is kept in page
// units at 100 %, so it is the same place at any zoom.
#pragma once

#include <QObject>

#include <vector>

class ChronalisWnd;

class CZoomHistory : public QObject {
    Q_OBJECT
public:
    struct View {
        int zoom = 1000;
        double x = 0; // the centre, page units at 100 %
        double y = 0;
    };
    // The oldest steps go beyond this many.
    static constexpr int MAX_STEPS = 100;

    explicit CZoomHistory(ChronalisWnd* wnd);

    // Alt+Left, Backspace, Alt+Right; false for any other key.
    bool OnKey(int key, Qt::KeyboardModifiers modifiers);

    // Takes in the view shown now, as a paint does.
    void Observe();
    // The view shown now as a new step, whatever its zoom.
    void StartStep();
    // To the step before or after; the warning sound and false at an end.
    bool Back();
    bool Forward();

    int Count() const { return static_cast<int>(m_steps.size()); }
    int Current() const { return m_current; }
    View At(int step) const { return m_steps.at(step); }
    // The window's view now.
    View Shown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CanObserve() const;
    void Push(const View& view);
    bool StepTo(int step);

    ChronalisWnd* m_pWnd;
    std::vector<View> m_steps;
    int m_current = -1;
    bool m_bApplying = false;
};
