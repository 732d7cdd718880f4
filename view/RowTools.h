// The plot window's tools for many rows, and their keys:
//   L        pinned labels: row names and time axis kept at the edges of the
//            client area (remembered from one start to the next);
//   Ctrl+F   the find bar: rows whose task name matches are shaded, Enter
//            and F3 go to the next one, centred vertically;
//   H        hides the row under the mouse; Shift+H shows every row again;
//   K        markers at a fixed size in pixels instead of growing with the zoom.
// Hiding and filtering give the chart a row map: the schedule stays that of
// the whole set.
#pragma once

#include "view/RowFilter.h"

#include <QObject>
#include <QPoint>

#include <vector>

class ChronalisWnd;
class CFindBar;
class CRowOverlay;

class CRowTools : public QObject {
    Q_OBJECT
public:
    explicit CRowTools(ChronalisWnd* wnd);

    // The settings key of the pinned labels.
    static const char* PinnedLabelsKey();
    // Half-width in pixels of the markers while K is on.
    static constexpr int FIXED_MARKER_PIXELS = 3;

    void SetPinnedLabels(bool on);
    bool PinnedLabels() const;
    void SetFixedMarkers(bool on);
    bool FixedMarkers() const;

    void OpenFind();
    // The rows (of the chart, top first) whose task matches the find text.
    std::vector<int> FoundRows() const;
    // The row gone to last by FindNext, or -1.
    int CurrentFound() const { return m_nCurrent; }
    // Goes to the next (direction > 0) or previous row found, wrapping
    // round; false, with the warning sound, when none is found.
    bool FindNext(int direction);

    // Hides the row under a viewport pixel; false (and the sound) where there
    // is no row or it is the last one shown.
    bool HideRowAt(const QPoint& pixel);
    // Shows a hidden channel again, or every one (-1).
    void ShowHidden(int channel);
    const RowFilter& Filter() const { return m_filter; }

    CFindBar* FindBar() const { return m_pBar; }
    CRowOverlay* Overlay() const { return m_pOverlay; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the chart the row map of the filter, and repaints.
    void ApplyFilter();
    void UpdateFound();
    void PlaceBar();

    ChronalisWnd* m_pWnd;
    CRowOverlay* m_pOverlay;
    CFindBar* m_pBar;
    RowFilter m_filter;
    int m_nFilterPlot = -1; // the processor m_filter's channels belong to
    int m_nCurrent = -1;    // a row of the chart
};
