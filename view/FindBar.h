// The plot window's find bar (Ctrl+F): a line for a task name or a "*"/"?"
// pattern, the count of rows found, Next (Enter, F3; Shift for the one
// before), "Only matching" and "Only missed" to show only those rows, and
// "Hidden" listing the rows hidden with H, each of which can be shown
// again. Escape closes it. It lies over the top of the chart; what it asks
// for is done by the window's row tools.
#pragma once

#include <QWidget>

#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

class CFindBar : public QWidget {
    Q_OBJECT
public:
    explicit CFindBar(QWidget* parent);

    // Shows the bar with its line selected and the keyboard in it.
    void Open();
    QString Text() const;
    bool OnlyMatching() const;
    bool OnlyMisses() const;
    // The note beside the line ("3 of 12", "No match").
    void SetNote(const QString& note);
    QString Note() const;
    // The hidden rows: channel and name, in channel order.
    void SetHidden(const std::vector<std::pair<int, QString>>& hidden);

    QLineEdit* Line() const { return m_pLine; }
    QCheckBox* OnlyMatchingBox() const { return m_pOnlyMatching; }
    QCheckBox* OnlyMissesBox() const { return m_pOnlyMisses; }
    QToolButton* HiddenButton() const { return m_pHidden; }

signals:
    void textChanged(const QString& text);
    // direction 1: the next row found, -1: the one before.
    void nextRequested(int direction);
    void filterChanged();
    void showHidden(int channel); // -1: every hidden row
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_pLine;
    QLabel* m_pNote;
    QCheckBox* m_pOnlyMatching;
    QCheckBox* m_pOnlyMisses;
    QToolButton* m_pHidden;
    QMenu* m_pHiddenMenu;
};
