#include "app/TaskFileSave.h"

#include "export/SaveThrough.h"
#include "model/TaskFileWriter.h"

#include <QFile>
#include <QFileInfo>

bool SaveTaskFile(const QString& path, const std::string& label, const std::list<TaskInfo>& tasks, QString* error)
{
    const std::string why = WhyNotWritable(label, tasks);
    if (!why.empty()) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    const QFileInfo before(path);
    const bool existed = before.exists();
    const QFileDevice::Permissions permissions = existed ? before.permissions() : QFileDevice::Permissions();
    const std::string text = TaskFileText(label, tasks);
    const bool saved = SaveThrough(
        path,
        [&text](QIODevice& device) {
            return device.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
        },
        error);
    // The temporary file was created with the default permissions; the
    // saved file keeps those the user gave the original.
    if (saved && existed && QFileInfo(path).permissions() != permissions)
        QFile::setPermissions(path, permissions);
    return saved;
}
