// Windows that open where the user left them: a window's size and position
// are kept in the program's settings (QSettings, "geometry/<key>"), read
// back when the memory is attached, before the window is shown, and written
// each time the window is hidden. A window with nothing kept yet opens at
// the size and place it would have had anyway.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

class CWindowGeometry : public QObject {
    Q_OBJECT
public:
    // Restores window's kept geometry now; a child of the window.
    CWindowGeometry(QWidget* window, const QString& key);
    // Whether a kept geometry was restored (else the window has its first size).
    bool Restored() const { return m_restored; }

    // The settings every window's geometry is kept in.
    static QString OrganizationName() { return QStringLiteral("Chronalis"); }
    static QString ApplicationName() { return QStringLiteral("Chronalis"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Save() const;

    QWidget* m_pWindow;
    QString m_key;
    bool m_restored = false;
};
