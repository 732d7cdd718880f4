#include "view/WindowGeometry.h"

#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace {

QString GeometryKey(const QString& key)
{
    return QStringLiteral("geometry/") + key;
}

} // namespace

CWindowGeometry::CWindowGeometry(QWidget* window, const QString& key)
    : QObject(window), m_pWindow(window), m_key(key)
{
    const QSettings settings(OrganizationName(), ApplicationName());
    const QByteArray kept = settings.value(GeometryKey(m_key)).toByteArray();
    if (!kept.isEmpty())
        m_restored = window->restoreGeometry(kept);
    window->installEventFilter(this);
}

bool CWindowGeometry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pWindow && event->type() == QEvent::Hide && !m_pWindow->isMinimized())
        Save();
    return false;
}

void CWindowGeometry::Save() const
{
    QSettings settings(OrganizationName(), ApplicationName());
    settings.setValue(GeometryKey(m_key), m_pWindow->saveGeometry());
}
