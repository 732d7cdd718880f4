// chronalis-export: loads a task file exactly as the program does, schedules
// processor 0, prints the schedule and draws the chart into PNG, PDF and SVG
// files.
#include "chart/RealTimePlot.h"
#include "export/ChartExport.h"
#include "model/EventBudget.h"
#include "model/SchedulingPolicy.h"
#include "model/TaskFile.h"
#include "platform/PlatformUi.h"
#include "res/VersionText.h"
#include "util/LineWriter.h"

#include "GitRevision.h"
#include "tools/ReportOutput.h"
#include "tools/Snapshot.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <QApplication>

#include <unistd.h>

namespace {

// Message boxes and debug lines become lines on stderr: a run never blocks.
class ToolUi : public IPlatformUi {
public:
    void MessageBox(const std::string& text, const std::string& caption) override
    {
        EraseProgressLine();
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    void DebugOutput(const std::string& text) override
    {
        EraseProgressLine();
        std::string line = text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    void WarningSound() override {}
    void AssertionFailed(const std::string& condition, const std::string& module, int line) override
    {
        std::fprintf(stderr, "Assertion failed: %s, %s, line %d\n", condition.c_str(), module.c_str(), line);
    }

    // On a terminal, a computation that runs for more than PROGRESS_DELAY
    // shows one line of progress, rewritten in place and erased at its end.
    // Nothing is written when stderr is a file or a pipe, so that what
    // scripts capture stays the same.
    void ComputationStarted() override
    {
        m_started = std::chrono::steady_clock::now();
        m_lineShown = false;
    }
    void ComputationEnded() override { EraseProgressLine(); }
    bool ComputationProgress(const std::string& stage, double done, double total) override
    {
        return ShowProgress(stage, done, total, "events");
    }
    bool ReadingProgress(const std::string& stage, double bytesDone, double bytesTotal) override
    {
        return ShowProgress(stage, bytesDone, bytesTotal, "bytes");
    }

private:
    bool ShowProgress(const std::string& stage, double done, double total, const char* unit)
    {
        if (!m_onTerminal || std::chrono::steady_clock::now() - m_started < PROGRESS_DELAY)
            return false;
        const double percent = total > 0 ? 100.0 * done / total : 0.0;
        std::fprintf(stderr, "\r\033[K%s: %.0f of %.0f %s (%.0f%%)", stage.c_str(), done, total, unit,
                     std::floor(percent));
        std::fflush(stderr);
        m_lineShown = true;
        return false;
    }

    static constexpr std::chrono::milliseconds PROGRESS_DELAY{300};
    // Other lines on stderr begin where the progress line began.
    void EraseProgressLine()
    {
        if (m_lineShown)
            std::fputs("\r\033[K", stderr);
        m_lineShown = false;
    }
    const bool m_onTerminal = isatty(STDERR_FILENO) == 1;
    std::chrono::steady_clock::time_point m_started{};
    bool m_lineShown = false;
};

void PrintUsage(FILE* out)
{
    std::fprintf(out,
                 "Usage: chronalis-export [OPTION]... [TASKFILE]\n"
                 "\n"
                 "Reads TASKFILE (default %s) as the Chronalis program does, adds every\n"
                 "task to processor 0 with start offset 0, orders the tasks by the policy\n"
                 "and computes the schedule.\n"
                 "\n"
                 "  --events      print the schedule on stdout: the processor label, the\n"
                 "                horizon, and for each channel in priority order its line\n"
                 "                'channel <i> <name> <period> <deadline> <computation>\n"
                 "                <priority>' followed by one '<KIND> <time>' line per event\n"
                 "  --report      print a per-task report on stdout: jobs, completions,\n"
                 "                missed deadlines and responses in the chart, and the\n"
                 "                worst-case response time by response-time analysis\n"
                 "  --format F    form of the report: text (default), csv or json\n"
                 "  --png FILE    draw the chart at actual size (296 x 210 mm) into a PNG\n"
                 "  --dpi N       resolution of the PNG (default 96)\n"
                 "  --pdf FILE    draw the chart at actual size on one PDF page\n"
                 "  --svg FILE    draw the chart at actual size as SVG\n"
                 "  --zoom Z      with --png, --pdf or --svg: draw what the plot window shows\n"
                 "                at zoom Z per mille (1000 = 100 %%, up to 1022611)\n"
                 "                instead of the whole page\n"
                 "  --at TIME     centre the view on TIME (default: the page's centre)\n"
                 "  --task NAME   centre the view on the middle of NAME's bars\n"
                 "  --size WxH    size of the plot window in pixels (default: the size of\n"
                 "                the dialog's chart area); the image is its visible chart\n"
                 "  --jobs-only   with --zoom: draw a task's yellow bars only while one of its\n"
                 "                jobs is pending, as the plot window's key J does\n"
                 "  --policy N    0: by priority, 1: by period (default), 2: by deadline\n"
                 "  --max-events N  refuse a schedule estimated at more than N events\n"
                 "                (default: what half of this machine's memory holds,\n"
                 "                at least 10000000)\n"
                 "  --help        show this text\n"
                 "  --version     print the version and exit\n"
                 "\n"
                 "Message boxes and debug lines are written to stderr.\n",
                 TaskFilePath());
}

struct Options {
    bool events = false;
    bool report = false;
    ReportFormat reportFormat = ReportFormat::Text;
    std::string png;
    std::string pdf;
    std::string svg;
    int dpi = 96;
    int policy = SCHEDULE_BY_PERIOD;
    double maxEvents = 0.0; // 0: the machine's event budget
    SnapshotOptions snapshot;
    std::string taskFile = TaskFilePath();
};

bool ParseInt(const char* text, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || errno == ERANGE || v < -2147483647L - 1 || v > 2147483647L)
        return false;
    value = static_cast<int>(v);
    return true;
}

// A positive whole number of events, up to 1e15.
bool ParseEventCount(const char* text, double& value)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (!*text || *end || *text == '-' || errno == ERANGE || v < 1 || v > 1000000000000000ULL)
        return false;
    value = static_cast<double>(v);
    return true;
}

// One option of a snapshot and its value; false, with a message, when the value is wrong.
bool ParseSnapshotOption(const std::string& option, const char* value, SnapshotOptions& snapshot)
{
    if (option == "--zoom") {
        if (ParseInt(value, snapshot.zoom) && snapshot.zoom >= 1 && snapshot.zoom <= 1022611)
            return true;
        std::fprintf(stderr, "chronalis-export: --zoom needs a whole number from 1 to 1022611\n");
    } else if (option == "--at") {
        char* end = nullptr;
        snapshot.time = std::strtod(value, &end);
        snapshot.hasTime = *value && !*end && std::isfinite(snapshot.time);
        if (snapshot.hasTime)
            return true;
        std::fprintf(stderr, "chronalis-export: --at needs a time\n");
    } else if (option == "--task") {
        snapshot.task = value;
        return true;
    } else if (option == "--size") {
        if (ParseSnapshotSize(value, snapshot.width, snapshot.height))
            return true;
        std::fprintf(stderr, "chronalis-export: --size needs WxH, each from 1 to 10000\n");
    }
    return false;
}

// Returns 0 to go on, otherwise the exit status.
int ParseOptions(int argc, char** argv, Options& options)
{
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return -1;
        } else if (arg == "--version") {
            std::fputs(VersionText("chronalis-export", CHRONALIS_GIT_REVISION).c_str(), stdout);
            return -1;
        } else if (arg == "--events") {
            options.events = true;
        } else if (arg == "--report") {
            options.report = true;
        } else if (arg == "--format") {
            if (i + 1 >= argc || !ParseReportFormat(argv[i + 1], options.reportFormat)) {
                std::fprintf(stderr, "chronalis-export: --format needs text, csv or json\n");
                return 2;
            }
            ++i;
        } else if (arg == "--zoom" || arg == "--at" || arg == "--task" || arg == "--size") {
            if (i + 1 >= argc || !ParseSnapshotOption(arg, argv[i + 1], options.snapshot))
                return 2;
            ++i;
        } else if (arg == "--jobs-only") {
            options.snapshot.jobsOnly = true;
        } else if (arg == "--policy") {
            if (i + 1 >= argc || !ParseInt(argv[i + 1], options.policy)) {
                std::fprintf(stderr, "chronalis-export: --policy needs a whole number\n");
                return 2;
            }
            ++i;
        } else if (arg == "--png" || arg == "--pdf" || arg == "--svg") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "chronalis-export: %s needs a file name\n", arg.c_str());
                return 2;
            }
            std::string& target = arg == "--png" ? options.png : arg == "--pdf" ? options.pdf : options.svg;
            target = argv[++i];
        } else if (arg == "--max-events") {
            if (i + 1 >= argc || !ParseEventCount(argv[i + 1], options.maxEvents)) {
                std::fprintf(stderr, "chronalis-export: --max-events needs a whole number from 1 to 1e15\n");
                return 2;
            }
            ++i;
        } else if (arg == "--dpi") {
            if (i + 1 >= argc || !ParseInt(argv[i + 1], options.dpi) || options.dpi < 1 || options.dpi > 2400) {
                std::fprintf(stderr, "chronalis-export: --dpi needs a whole number from 1 to 2400\n");
                return 2;
            }
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "chronalis-export: unknown option '%s' (see --help)\n", arg.c_str());
            return 2;
        } else if (haveFile) {
            std::fprintf(stderr, "chronalis-export: more than one task file given\n");
            return 2;
        } else {
            options.taskFile = arg;
            haveFile = true;
        }
    }
    if (options.snapshot.zoom == 0
        && (options.snapshot.hasTime || !options.snapshot.task.empty() || options.snapshot.width > 0)) {
        std::fprintf(stderr, "chronalis-export: --at, --task and --size need --zoom\n");
        return 2;
    }
    // The whole page always shows every stretch of work.
    if (options.snapshot.zoom == 0 && options.snapshot.jobsOnly) {
        std::fprintf(stderr, "chronalis-export: --jobs-only needs --zoom\n");
        return 2;
    }
    if (!options.events && !options.report && options.png.empty() && options.pdf.empty() && options.svg.empty()) {
        std::fprintf(
            stderr,
            "chronalis-export: nothing to do: give --events, --report, --png, --pdf or --svg (see --help)\n");
        return 2;
    }
    return 0;
}

// The listing of --events; it can run to tens of millions of lines, so it
// is written through a buffer, numbers as "%.17g".
// Returns false when stdout could not take it all.
bool PrintSchedule(const std::string& label, const CScheduleChart& chart, bool scheduled)
{
    CLineWriter out(stdout);
    out.Text("processor ");
    out.Text(label.c_str());
    out.Char('\n');
    const int n = chart.GetTaskCount(0);
    if (n < 1 || !scheduled)
        return out.Flush();
    out.Text("horizon ");
    out.Number(chart.m_DataScale[0].xmax);
    out.Char('\n');
    for (int i = 0; i < n; ++i) {
        const CTaskChannel* c = chart.m_TaskScreens.GetAt(0, i);
        out.Text("channel ");
        out.Integer(i);
        out.Char(' ');
        out.Text(c->m_name.GetString() ? c->m_name.GetString() : "");
        for (const double v : {c->m_period, c->m_deadline, c->m_computation}) {
            out.Char(' ');
            out.Number(v);
        }
        out.Char(' ');
        out.Integer(c->m_priority);
        out.Char('\n');
        for (int k = 0; k < c->GetEventCount(); ++k) {
            const TaskEvent& e = c->GetEvent(k);
            out.Text(EventKindName(e.kind));
            out.Char(' ');
            out.Number(e.time);
            out.Char('\n');
        }
    }
    return out.Flush();
}

// Draws the chart into each file asked for; the chart stays empty when the
// processor was not scheduled, as in the window.
int RenderRequested(const Options& options, CScheduleChart& chart, bool scheduled, int argc, char** argv)
{
    if (options.png.empty() && options.pdf.empty() && options.svg.empty())
        return 0;
    // Rendering needs fonts, hence an application object; no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    chart.m_nCurPlot = 0;
    int status = 0;
    auto report = [&](bool ok, const std::string& path) {
        if (!ok) {
            std::fprintf(stderr, "chronalis-export: cannot write %s\n", path.c_str());
            status = 1;
        }
    };
    if (!options.png.empty())
        report(ExportChartPng(chart, QString::fromStdString(options.png), options.dpi, scheduled), options.png);
    if (!options.pdf.empty())
        report(ExportChartPdf(chart, QString::fromStdString(options.pdf), scheduled), options.pdf);
    if (!options.svg.empty())
        report(ExportChartSvg(chart, QString::fromStdString(options.svg), scheduled), options.svg);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    ToolUi ui;
    InstallPlatformUi(&ui);

    Options options;
    const int status = ParseOptions(argc, argv, options);
    if (status != 0)
        return status < 0 ? 0 : status;

    std::list<TaskInfo> tasks;
    TaskFileStop stop;
    bool opened = false;
    const std::string label = LoadTaskFile(options.taskFile, tasks, &stop, &opened);
    if (!opened) {
        std::fprintf(stderr, "chronalis-export: cannot read the task file %s\n", options.taskFile.c_str());
        return 1;
    }
    if (stop.tooLarge)
        return 1; // the message on stderr names the file and the limit
    if (stop.stoppedEarly)
        std::fprintf(stderr, "chronalis-export: reading stopped at line %lld, field %d of a record: %s\n",
                     static_cast<long long>(stop.line), stop.field, stop.reason.c_str());

    if (options.maxEvents > 0.0)
        SetScheduleEventBudget(options.maxEvents);
    CScheduleChart chart;
    bool scheduled = false;
    if (!tasks.empty()) {
        for (const TaskInfo& t : tasks)
            chart.AddTask(0, t.name.c_str(), t.priority, t.period, t.deadline, t.computation, t.start);
        if (chart.m_TaskScreens.Sort(0, options.policy))
            scheduled = chart.Schedule(0, 0.0);
    }
    if (options.events && !PrintSchedule(label, chart, scheduled)) {
        std::fprintf(stderr, "chronalis-export: cannot write the schedule to the standard output\n");
        return 1;
    }
    if (options.report) {
        PrintReport(stdout, ReportOfChart(chart, scheduled), options.reportFormat);
        std::fflush(stdout);
    }
    if (options.snapshot.zoom > 0)
        return WriteSnapshots(tasks, options.policy, options.snapshot, options.png, options.pdf, options.svg);
    return RenderRequested(options, chart, scheduled, argc, argv);
}
