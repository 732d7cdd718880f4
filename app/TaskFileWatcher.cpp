#include "app/TaskFileWatcher.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

CTaskFileWatcher::CTaskFileWatcher(const std::string& path, QObject* parent) : QObject(parent), m_path(path)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(SETTLE_MS);
    connect(&m_settle, &QTimer::timeout, this, &CTaskFileWatcher::OnSettled);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CTaskFileWatcher::OnEvent);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CTaskFileWatcher::OnEvent);

    const QString file = QFile::decodeName(path.c_str());
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    WatchFile();
    m_seen = CurrentStamp();
    m_lastEvent = m_seen;
}

CTaskFileWatcher::Stamp CTaskFileWatcher::CurrentStamp() const
{
    Stamp stamp;
    struct stat st;
    if (::stat(m_path.c_str(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    stamp.size = static_cast<long long>(st.st_size);
    stamp.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return stamp;
}

void CTaskFileWatcher::Acknowledge()
{
    m_seen = CurrentStamp();
}

void CTaskFileWatcher::WatchFile()
{
    const QString file = QFile::decodeName(m_path.c_str());
    if (QFileInfo::exists(file) && !m_watcher.files().contains(file))
        m_watcher.addPath(file);
}

void CTaskFileWatcher::OnEvent()
{
    // Every step of a save restarts the wait: one report per save. Changes
    // of other files in a busy folder leave the file as it was and must not
    // put the report off.
    const Stamp now = CurrentStamp();
    if (m_settle.isActive() && now == m_lastEvent)
        return;
    m_lastEvent = now;
    m_settle.start();
}

void CTaskFileWatcher::OnSettled()
{
    WatchFile();
    const Stamp now = CurrentStamp();
    // A file that is gone may be on its way back; other files of the
    // folder changing leave it as it was.
    if (!now.exists || now == m_seen)
        return;
    m_seen = now;
    emit Changed();
}
