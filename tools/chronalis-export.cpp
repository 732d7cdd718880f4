// chronalis-export: loads a task file exactly as the program does, schedules
// processor 0 and prints the schedule (and, later, renders the chart).
#include "chart/ChartExport.h"
#include "chart/RealTimePlot.h"
#include "model/TaskFile.h"
#include "platform/PlatformUi.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <QApplication>

namespace {

// Message boxes and debug lines become lines on stderr: a run never blocks.
class ToolUi : public IPlatformUi {
public:
    void MessageBox(const std::string& text, const std::string& caption) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    void DebugOutput(const std::string& text) override
    {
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
};

const char* KindName(int kind)
{
    switch (kind) {
    case RELEASE: return "RELEASE";
    case START: return "START";
    case COMPLETE: return "COMPLETE";
    case PREEMPTED: return "PREEMPTED";
    case BLOCK: return "BLOCK";
    case RESUME: return "RESUME";
    case DEADLINE: return "DEADLINE";
    default: return "UNKNOWN";
    }
}

void PrintUsage(FILE* out)
{
    std::fprintf(out,
                 "Usage: chronalis-export [--events] [--png FILE] [--pdf FILE] [--svg FILE]\n"
                 "                        [options] [TASKFILE]\n"
                 "\n"
                 "Reads TASKFILE (default %s) as the Chronalis program does, adds every\n"
                 "task to processor 0 with start offset 0, orders the tasks by the policy\n"
                 "and computes the schedule.\n"
                 "\n"
                 "  --events      print the schedule on stdout: the processor label, the\n"
                 "                horizon, and for each channel in priority order its line\n"
                 "                'channel <i> <name> <period> <deadline> <computation>\n"
                 "                <priority>' followed by one '<KIND> <time>' line per event\n"
                 "  --png FILE    draw the chart at actual size (296 x 210 mm) into a PNG\n"
                 "  --dpi N       resolution of the PNG (default 96)\n"
                 "  --pdf FILE    draw the chart at actual size on one PDF page\n"
                 "  --svg FILE    draw the chart at actual size as SVG\n"
                 "  --policy N    0: by priority, 1: by period (default), 2: by deadline\n"
                 "  --help        show this text\n"
                 "\n"
                 "Message boxes and debug lines are written to stderr.\n",
                 TaskFilePath());
}

struct Options {
    bool events = false;
    std::string png;
    std::string pdf;
    std::string svg;
    int dpi = 96;
    int policy = SCHEDULE_BY_PERIOD;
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

// Returns 0 to go on, otherwise the exit status.
int ParseOptions(int argc, char** argv, Options& options)
{
    bool haveFile = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage(stdout);
            return -1;
        } else if (arg == "--events") {
            options.events = true;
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
    if (!options.events && options.png.empty() && options.pdf.empty() && options.svg.empty()) {
        std::fprintf(stderr, "chronalis-export: nothing to do: give --events, --png, --pdf or --svg (see --help)\n");
        return 2;
    }
    return 0;
}

void PrintSchedule(const std::string& label, const CScheduleChart& chart, bool scheduled)
{
    std::printf("processor %s\n", label.c_str());
    const int n = chart.GetTaskCount(0);
    if (n < 1 || !scheduled)
        return;
    std::printf("horizon %.17g\n", chart.m_DataScale[0].xmax);
    for (int i = 0; i < n; ++i) {
        const CTaskChannel* c = chart.m_TaskScreens.GetAt(0, i);
        const char* name = c->m_name.GetString() ? c->m_name.GetString() : "";
        std::printf("channel %d %s %.17g %.17g %.17g %d\n", i, name, c->m_period, c->m_deadline,
                    c->m_computation, c->m_priority);
        for (int k = 0; k < c->GetEventCount(); ++k) {
            const TaskEvent& e = c->GetEvent(k);
            std::printf("%s %.17g\n", KindName(e.kind), e.time);
        }
    }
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
    if (stop.stoppedEarly)
        std::fprintf(stderr, "chronalis-export: reading stopped at line %lld, field %d of a record: %s\n",
                     static_cast<long long>(stop.line), stop.field, stop.reason.c_str());

    CScheduleChart chart;
    bool scheduled = false;
    if (!tasks.empty()) {
        for (const TaskInfo& t : tasks)
            chart.AddTask(0, t.name.c_str(), t.priority, t.period, t.deadline, t.computation, t.start);
        if (chart.m_TaskScreens.Sort(0, options.policy))
            scheduled = chart.Schedule(0, 0.0);
    }
    if (options.events) {
        PrintSchedule(label, chart, scheduled);
        std::fflush(stdout);
    }
    return RenderRequested(options, chart, scheduled, argc, argv);
}
