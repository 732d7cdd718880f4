// F1 in the plot window: a short help window with a legend of every glyph
// and colour of the chart, drawn by the chart's own primitives and marker
// code, and the list of mouse and keyboard controls.
#pragma once

#include <QDialog>
#include <QImage>
#include <QObject>

class ChronalisWnd;

class CHelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // The legend entries' pictures, in the order shown.
    static int LegendCount();
    static QImage LegendPicture(int entry);
    static const char* LegendText(int entry);
};

// Opens (or raises) the help window on F1, wherever the keyboard is in the
// plot window's window; a child of the plot window.
class CHelpKey : public QObject {
    Q_OBJECT
public:
    explicit CHelpKey(ChronalisWnd* wnd);
    CHelpWindow* Window() const { return m_pWindow; }
    void Open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ChronalisWnd* m_pWnd;
    CHelpWindow* m_pWindow = nullptr;
};
