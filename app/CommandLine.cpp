#include "app/CommandLine.h"

#include "model/TaskFile.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    // Each byte as the character of the same number, so that a file name in
    // any encoding comes back byte for byte.
    QStringList arguments{QStringLiteral("chronalis")};
    for (const std::string& arg : args)
        arguments << QString::fromLatin1(arg.data(), static_cast<qsizetype>(arg.size()));
    QCommandLineParser parser;
    // "-frob" is one unknown option, named as given, not -f -r -o -b.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    const QCommandLineOption trace(QStringLiteral("trace"), QString(), QStringLiteral("TRACE"));
    const QCommandLineOption traceUnit(QStringLiteral("trace-unit"), QString(), QStringLiteral("U"));
    const QCommandLineOption traceOffset(QStringLiteral("trace-offset"), QString(), QStringLiteral("T"));
    const QCommandLineOption map(QStringLiteral("map"), QString(), QStringLiteral("MAPPING"));
    parser.addOptions({trace, traceUnit, traceOffset, map});

    CommandLine line;
    if (!parser.parse(arguments)) {
        // The first unknown option in the order given, as the user wrote it.
        const QStringList unknown = parser.unknownOptionNames();
        for (const std::string& arg : args) {
            if (arg == "--")
                break;
            if (arg.size() < 2 || arg[0] != '-')
                continue;
            const size_t start = arg[1] == '-' ? 2 : 1;
            const size_t end = std::min(arg.find('='), arg.size());
            const std::string name = arg.substr(start, end > start ? end - start : 0);
            if (unknown.contains(QString::fromLatin1(name.c_str()))) {
                line.error = "unknown option '" + arg + "'";
                return line;
            }
        }
        line.error = parser.errorText().toLatin1().toStdString();
        return line;
    }
    line.help = parser.isSet(help);
    line.trace = parser.value(trace).toLatin1().toStdString();
    if (parser.isSet(trace) && line.trace.empty()) {
        line.error = "--trace needs a file name";
        return line;
    }
    if (parser.isSet(traceUnit)
        && !ParseTraceUnit(parser.value(traceUnit).toLatin1().toStdString(), line.traceClock.unitExponent)) {
        line.error = "--trace-unit needs s, ms, us or ns";
        return line;
    }
    if (parser.isSet(traceOffset)) {
        const std::string text = parser.value(traceOffset).toLatin1().toStdString();
        char* end = nullptr;
        line.traceClock.offset = std::strtod(text.c_str(), &end);
        if (text.empty() || *end || !std::isfinite(line.traceClock.offset)) {
            line.error = "--trace-offset needs a time";
            return line;
        }
    }
    for (const QString& pair : parser.values(map)) {
        const std::string text = pair.toLatin1().toStdString();
        const size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
            line.error = "--map needs task=thread, both names not empty";
            return line;
        }
        line.traceMap[text.substr(0, equals)] = text.substr(equals + 1);
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return line;
    if (files[0].isEmpty()) {
        line.error = "the task file name is empty";
        return line;
    }
    line.taskFile = files[0].toLatin1().toStdString();
    if (files.size() > 1)
        line.error = "more than one task file given";
    return line;
}

std::string CommandLineUsage()
{
    return std::string("Usage: chronalis [OPTION]... [TASKFILE]\n"
                       "\n"
                       "Reads the task set in TASKFILE (default ")
        + TaskFilePath()
        + "), orders the tasks of processor 0\n"
          "by period, computes their preemptive fixed-priority schedule and shows it as\n"
          "a zoomable, scrollable, printable time chart in a window. The window reloads\n"
          "the file when it changes on disk, and on F5.\n"
          "\n"
          "  --trace TRACE  open a measured trace beside the task set (CSV\n"
          "                time,task,event; Chrome trace JSON; trace-cmd report text)\n"
          "  --trace-unit U  the task file's time unit: s, ms, us (default) or ns\n"
          "  --trace-offset T  the trace's time, in that unit, at the task file's 0\n"
          "  --map MAPPING  task=thread, the trace's thread of a task whose name\n"
          "                differs (may be given again)\n"
          "  --help        show this text and exit\n"
          "  --version     print the version and exit\n"
          "  --            ends the options; a TASKFILE may then start with '-'\n";
}
