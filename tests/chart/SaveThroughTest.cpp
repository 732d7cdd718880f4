// Pictures are written under a temporary name and renamed into place: a
// picture that fails part way leaves the old file and no temporary behind.
#include "export/SaveThrough.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray ContentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void WriteOld(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
}

} // namespace

TEST(SaveThrough, AFailedPictureLeavesTheOldFileAndNoTemporary)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.svg"));
    WriteOld(path);
    QString why;
    const bool saved = SaveThrough(
        path,
        [](QIODevice& device) {
            device.write(QByteArray(200000, 'x')); // past the gathering of small writes
            return false;
        },
        &why);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(ContentsOf(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("chart.svg")});
}

TEST(SaveThrough, AWholePictureReplacesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.svg"));
    WriteOld(path);
    const QByteArray picture = QByteArray(150000, 'p') + "end";
    EXPECT_TRUE(SaveThrough(path, [&](QIODevice& device) {
        for (int i = 0; i < picture.size(); i += 1000)
            device.write(picture.mid(i, 1000));
        return true;
    }));
    EXPECT_EQ(ContentsOf(path), picture);
}

TEST(SaveThrough, AMissingFolderGivesTheReason)
{
    QString why;
    EXPECT_FALSE(SaveThrough(
        QStringLiteral("/tmp/chronalis-no-such-dir/chart.png"), [](QIODevice&) { return true; }, &why));
    EXPECT_FALSE(why.isEmpty());
}
