// The desktop entry: "Open with Chronalis" hands the file to the program,
// and the entry passes desktop-file-validate when that tool is installed.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

namespace {

const QString kEntry = QStringLiteral(CHRONALIS_SOURCE_DIR "/res/chronalis.desktop");

TEST(DesktopEntry, PassesTheFileToTheProgram)
{
    QFile file(kEntry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=chronalis %f")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
    bool hasMimeType = false;
    for (const QString& line : lines)
        hasMimeType = hasMimeType || line.startsWith(QStringLiteral("MimeType=text/plain;"));
    EXPECT_TRUE(hasMimeType);
}

TEST(DesktopEntry, IsValid)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess process;
    process.start(validator, {kEntry});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardOutput().toStdString()
                                     << process.readAllStandardError().toStdString();
}

} // namespace
