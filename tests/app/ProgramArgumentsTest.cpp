// The program's own answers to arguments it cannot use, run as a user runs
// it. (A run with a task file opens the window and is tried under Xvfb.)
#include "app/Chronalis.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The offscreen platform unless the caller gives an environment of its own.
QProcessEnvironment OffscreenEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

ProgramRun RunProgram(const QStringList& args, const QProcessEnvironment& env = OffscreenEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(CHRONALIS_PROGRAM), args);
    ProgramRun run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST(ProgramArguments, HelpPrintsTheUsageWithoutADisplay)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(CHRONALIS_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardOutput())
                    .startsWith(QStringLiteral("Usage: chronalis [OPTION]... [TASKFILE]")));
}

TEST(ProgramArguments, ArgumentsItCannotUseAreRefusedWithStatus2)
{
    for (const QStringList& args :
         {QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}, QStringList{QStringLiteral("--bogus")}}) {
        const ProgramRun run = RunProgram(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Usage: chronalis [OPTION]... [TASKFILE]")))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace

namespace {

// The program run without any display at all, or with one that is not there.
ProgramRun RunWithDisplay(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (display.isEmpty())
        env.remove(QStringLiteral("DISPLAY"));
    else
        env.insert(QStringLiteral("DISPLAY"), display);
    return RunProgram({QStringLiteral("/nonexistent/tasks.txt")}, env);
}

} // namespace

// Without a display Qt would abort (status 134) after several lines of its
// own; the program says why in one line, with the ways out, and ends with 1.
TEST(ProgramArguments, WithoutADisplayOneLineSaysWhyAndTheStatusIsOne)
{
    for (const QString& display : {QString(), QStringLiteral(":4242")}) {
        const ProgramRun run = RunWithDisplay(display);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const QString expected = QString::fromStdString(
            NoDisplayText(display.isEmpty() ? nullptr : display.toLatin1().constData(), nullptr));
        EXPECT_EQ(run.err, expected + QStringLiteral("\n"));
        EXPECT_TRUE(run.err.contains(QStringLiteral("xvfb-run -a chronalis")));
        EXPECT_TRUE(run.err.contains(QStringLiteral("chronalis-export")));
    }
}
