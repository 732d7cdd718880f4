// Hover details in the plot window: resting the mouse on a job's bar, box or
// glyph shows a tooltip with the task, job number, release, start,
// completion, response, deadline with met or missed, and preemptions.
// Nothing changes in zoom mode or during a drag.
#pragma once

#include <QObject>
#include <QPoint>

#include <string>

class ChronalisWnd;

class CJobTooltip : public QObject {
    Q_OBJECT
public:
    explicit CJobTooltip(ChronalisWnd* wnd);

    // The text for a point of the viewport (pixels); empty where no job is.
    std::string TextAt(const QPoint& pixel) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ChronalisWnd* m_pWnd;
};
