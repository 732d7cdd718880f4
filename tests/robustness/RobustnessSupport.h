// Helpers of the robustness tests: a temporary folder, a run of
// chronalis-export, and the steps the dialog takes with a task file.
#pragma once

#include "RecordingUi.h"
#include "chart/ChartPainter.h"
#include "chart/ScheduleChart.h"
#include "model/Schedule.h"
#include "model/TaskFile.h"
#include "platform/RecordingDC.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A fresh folder under /tmp, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        char dir[] = "/tmp/chronalis-robust-XXXXXX";
        if (mkdtemp(dir))
            m_path = dir;
    }
    ~TempDir()
    {
        if (!m_path.empty())
            std::system(("chmod -R u+rwx '" + m_path + "' 2>/dev/null; rm -rf '" + m_path + "'").c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ToolRun {
    int status = -1; // exit status; -1 when the tool did not exit normally
    int signal = 0;  // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// Runs chronalis-export with args (already quoted as needed); the output goes
// to files in dir.
inline ToolRun RunExportTool(const TempDir& dir, const std::string& args)
{
    const std::string out = dir.File("tool.out");
    const std::string err = dir.File("tool.err");
    const std::string command = "QT_QPA_PLATFORM=offscreen " + std::string(CHRONALIS_EXPORT_TOOL) + " " + args
        + " >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(command.c_str());
    ToolRun r;
    if (WIFEXITED(raw))
        r.status = WEXITSTATUS(raw);
    else if (WIFSIGNALED(raw))
        r.signal = WTERMSIG(raw);
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
}

// Message boxes as the tool writes them: "caption: text".
inline std::vector<std::string> MessageLines(const RecordingUi& ui)
{
    std::vector<std::string> lines;
    for (const RecordingUi::Message& m : ui.messages)
        lines.push_back(m.caption + ": " + m.text);
    return lines;
}

// What the dialog does with the task file at path: load it, add every task
// to processor 0, sort by period and schedule; then paint the chart on the
// recording device context when the processor is ready.
struct DialogRun {
    std::string label;
    std::list<TaskInfo> tasks;
    TaskFileStop stop;
    bool opened = false;
    bool scheduled = false;
    std::unique_ptr<CScheduleChart> chart = std::make_unique<CScheduleChart>();
    size_t drawCalls = 0;
};

inline DialogRun RunLikeTheDialog(const std::string& path)
{
    DialogRun r;
    r.label = LoadTaskFile(path, r.tasks, &r.stop, &r.opened);
    if (!r.tasks.empty()) {
        for (const TaskInfo& t : r.tasks)
            r.chart->AddTask(0, t.name.c_str(), t.priority, t.period, t.deadline, t.computation, t.start);
        if (r.chart->m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD))
            r.scheduled = r.chart->Schedule(0, 0.0);
    }
    if (r.scheduled) {
        CRecordingDC dc(CSize(1119, 794));
        r.chart->m_nCurPlot = 0;
        RenderChartPage(*r.chart, dc, 1000, 3);
        r.drawCalls = dc.m_calls.size();
    }
    return r;
}

inline int TotalEvents(const CScheduleChart& chart)
{
    int total = 0;
    for (int i = 0; i < chart.GetTaskCount(0); ++i)
        total += chart.m_TaskScreens.GetAt(0, i)->GetEventCount();
    return total;
}

inline int TotalEvents(const ScheduleModel& model)
{
    int total = 0;
    for (int i = 0; i < model.GetTaskCount(DEFAULT_PROCESSOR); ++i)
        total += model.Channel(DEFAULT_PROCESSOR, i).GetEventCount();
    return total;
}

// The channels of the default processor in priority order, as the passes
// take them.
inline std::vector<CTaskChannel*> ChannelsOf(ScheduleModel& model)
{
    return ProcessorChannels(model.Screens(), DEFAULT_PROCESSOR);
}

// The channels of processor 0 in priority order, as the passes take them.
inline std::vector<CTaskChannel*> ChannelsOf(const CScheduleChart& chart)
{
    std::vector<CTaskChannel*> channels;
    for (int i = 0; i < chart.GetTaskCount(0); ++i)
        channels.push_back(chart.m_TaskScreens.GetAt(0, i));
    return channels;
}

// The lines of text, without their line breaks.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// Number of lines of text that begin with prefix.
inline int CountLinesStartingWith(const std::string& text, const std::string& prefix)
{
    int count = 0;
    for (const std::string& line : Lines(text))
        count += line.compare(0, prefix.size(), prefix) == 0;
    return count;
}

// Number of lines of text that are exactly line.
inline int CountLinesEqualTo(const std::string& text, const std::string& line)
{
    int count = 0;
    for (const std::string& l : Lines(text))
        count += l == line;
    return count;
}
