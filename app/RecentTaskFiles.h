// The task files opened last, kept in the user's settings (QSettings), the
// newest first, for the open dialog (Ctrl+O).
#pragma once

#include <QString>
#include <QStringList>

// At most this many are kept.
constexpr int MAX_RECENT_TASK_FILES = 8;

QStringList RecentTaskFiles();
// Puts path (made absolute) first in the list.
void RememberTaskFile(const QString& path);
