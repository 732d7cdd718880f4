#include "export/SaveThrough.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString NOT_WRITTEN = QStringLiteral("the picture could not be written");

// The picture writers hand their bytes here instead of to the file. Qt's
// file devices take a write that the disk cut short (it filled part way
// through) as a success without an error, and the writers do not compare
// the count; this device writes the rest again, which then fails with the
// reason, and remembers the failure. After a failure it takes the rest of
// the picture and drops it: a writer told of the failure would leave its
// own work half done (Qt's PNG writer then leaks its row buffer in
// libpng's error path). It gathers the small writes of the writers into
// large ones, as the unbuffered file below does not.
class CheckedOutput : public QIODevice {
public:
    explicit CheckedOutput(QFileDevice& file) : m_file(file) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

    // Writes what is still gathered; false once any write failed.
    bool Finish() { return !m_failed && Drain(); }
    QString Reason() const { return m_reason.isEmpty() ? NOT_WRITTEN : m_reason; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        if (m_failed)
            return len;
        m_gathered.append(data, len);
        if (m_gathered.size() >= CHUNK)
            Drain();
        return len;
    }

private:
    static constexpr qsizetype CHUNK = 1 << 16;

    bool Drain()
    {
        qsizetype done = 0;
        while (done < m_gathered.size()) {
            const qint64 n = m_file.write(m_gathered.constData() + done, m_gathered.size() - done);
            if (n <= 0) {
                m_failed = true;
                m_reason = m_file.errorString();
                m_gathered.clear();
                return false;
            }
            done += n;
        }
        m_gathered.clear();
        return true;
    }

    QFileDevice& m_file;
    QByteArray m_gathered;
    bool m_failed = false;
    QString m_reason;
};

bool Fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

QString Reason(const QFileDevice& file)
{
    return file.errorString().isEmpty() ? NOT_WRITTEN : file.errorString();
}

// Runs write through a checked device onto the open file; false, with why,
// when the picture was not written whole.
bool WriteChecked(QFileDevice& file, const std::function<bool(QIODevice&)>& write, QString* error)
{
    CheckedOutput output(file);
    const bool written = write(output);
    if (!output.Finish())
        return Fail(error, output.Reason());
    if (!written)
        return Fail(error, NOT_WRITTEN);
    return true;
}

bool WriteInPlace(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return Fail(error, Reason(file));
    if (!WriteChecked(file, write, error))
        return false;
    file.close();
    if (file.error() != QFileDevice::NoError)
        return Fail(error, Reason(file));
    return true;
}

} // namespace

bool SaveThrough(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return WriteInPlace(path, write, error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(error, Reason(file));
    if (!WriteChecked(file, write, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return Fail(error, Reason(file));
    return true;
}
