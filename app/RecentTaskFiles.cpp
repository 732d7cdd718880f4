#include "app/RecentTaskFiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString RECENT_KEY = QStringLiteral("recentTaskFiles");

QSettings Settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Chronalis"),
                     QStringLiteral("Chronalis"));
}

} // namespace

QStringList RecentTaskFiles()
{
    return Settings().value(RECENT_KEY).toStringList();
}

void RememberTaskFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentTaskFiles();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > MAX_RECENT_TASK_FILES)
        files.removeLast();
    Settings().setValue(RECENT_KEY, files);
}
