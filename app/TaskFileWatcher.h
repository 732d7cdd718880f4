// Watches the task file for changes on disk and reports them once an
// editor's save has settled. Editors that save by writing a new file and
// renaming it over the old one replace the watched file: the folder is
// watched too, and the file is watched again once it is back.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <string>

class CTaskFileWatcher : public QObject {
    Q_OBJECT
public:
    // Quiet time after the last change before Changed is emitted.
    static constexpr int SETTLE_MS = 300;

    explicit CTaskFileWatcher(const std::string& path, QObject* parent = nullptr);

    // The file's state as the watcher last saw it; the next change is
    // measured against it. Call after reading the file.
    void Acknowledge();

signals:
    // The file exists and differs from the state last acknowledged.
    void Changed();

private:
    // Identity and content stamp of the file: inode, size, modification time.
    struct Stamp {
        bool exists = false;
        unsigned long long inode = 0;
        long long size = 0;
        long long mtimeNs = 0;
        bool operator==(const Stamp& o) const
        {
            return exists == o.exists && inode == o.inode && size == o.size && mtimeNs == o.mtimeNs;
        }
    };
    Stamp CurrentStamp() const;
    void OnEvent();
    void OnSettled();
    void WatchFile();

    std::string m_path;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    Stamp m_seen;      // as last read or reported
    Stamp m_lastEvent; // as at the last event that restarted the wait
};
