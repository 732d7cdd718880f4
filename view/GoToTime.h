// Go to a time in the plot window: Ctrl+G asks for a time ("7.5") or a
// range ("2..8"). A time is centred at the present zoom; a range is zoomed
// to the window's width (within the window's zoom limits, with the warning
// sound at a limit) and centred. The vertical position stays. Input that is
// neither, or times off the time axis, are refused with a message.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class ChronalisWnd;

// What the user asked for: one time, or a range from..to with from < to.
struct TimeQuery {
    bool isRange = false;
    double from = 0;
    double to = 0;
};

// Reads "t" or "a..b" (spaces around the parts allowed, a reversed range
// put in order); false, with why in *error, for anything else, for times
// that are not finite and for an empty range.
bool ParseTimeQuery(const std::string& text, TimeQuery& query, std::string* error);

class CGoToTime : public QObject {
    Q_OBJECT
public:
    explicit CGoToTime(ChronalisWnd* wnd);

    // Ctrl+G: asks and goes. False for any other key.
    bool OnKey(int key, Qt::KeyboardModifiers modifiers);
    // Asks for the text (the last one given is offered) and goes to it;
    // false when the user cancels or the text is refused.
    bool Ask();
    // Goes to the time or range the text says; a message box and false
    // when it is refused.
    bool Go(const QString& text);
    bool Go(const TimeQuery& query);

    // Asks for the text: true with the text, false when cancelled. A box
    // by default; tests put their own answer in.
    std::function<bool(QString& text)> m_ask;

private:
    ChronalisWnd* m_pWnd;
    QString m_lastText;
};
