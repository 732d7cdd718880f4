// chronalis-export --events is a public interface: its output is pinned here.
#include "TaskFileFixture.h"
#include "ToolRun.h"

#include "RecordingUi.h"
#include "chart/ScheduleChart.h"
#include "export/ChartExport.h"
#include "model/SchedulingPolicy.h"
#include "model/TaskFile.h"

#include <QImage>
#include <QXmlStreamReader>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <list>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

TEST_F(TaskFileFixture, TwoTaskExampleIsPrintedInPriorityOrder)
{
    Write("CPU0\n1 B 10 0 3 0 1\n2 A 5 0 2 0 2\n");
    ToolRun r = RunExportTool("--events " + m_path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "processor CPU0\n"
              "horizon 10\n"
              "channel 0 A 5 5 2 2\n"
              "RELEASE 0\nSTART 0\nCOMPLETE 2\nDEADLINE 5\nRELEASE 5\nSTART 5\nCOMPLETE 7\n"
              "DEADLINE 10\nRELEASE 10\nSTART 10\nCOMPLETE 12\nDEADLINE 15\n"
              "channel 1 B 10 10 3 1\n"
              "RELEASE 0\nSTART 0\nPREEMPTED 0\nRESUME 2\nPREEMPTED 5\nCOMPLETE 5\nRESUME 7\n"
              "DEADLINE 10\nRELEASE 10\nPREEMPTED 10\nSTART 10\nRESUME 12\nCOMPLETE 15\nDEADLINE 20\n");
    EXPECT_EQ(r.err,
              "SetPeriodicEvents() is done.\n"
              "SetPreemptionEvents() is done.\n"
              "SetCompleteEvent() is done. \n");
}

TEST_F(TaskFileFixture, RealsArePrintedWithSeventeenDigits)
{
    Write("P 1 x 0.1 0 0.03 0 1\n");
    ToolRun r = RunExportTool("--events " + m_path);
    EXPECT_NE(r.out.find("channel 0 x 0.10000000000000001 0.10000000000000001 0.029999999999999999 1\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("COMPLETE 0.029999999999999999\n"), std::string::npos);
}

TEST_F(TaskFileFixture, LabelOnlyPrintsTheProcessorAlone)
{
    Write("Board7\n");
    ToolRun r = RunExportTool("--events " + m_path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "processor Board7\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(TaskFileFixture, PolicyChoosesTheOrderAndABadPolicyShowsTheMessage)
{
    Write("P 1 a 5 0 1 0 1 2 b 10 0 1 0 9\n");
    ToolRun byPriority = RunExportTool("--events --policy 0 " + m_path);
    EXPECT_NE(byPriority.out.find("channel 0 b 10"), std::string::npos) << byPriority.out;
    ToolRun bad = RunExportTool("--policy 3 --events " + m_path);
    EXPECT_EQ(bad.out, "processor P\n");
    EXPECT_NE(bad.err.find("Chronalis: CTaskScreenArray::Sort(int pindex, int scheduling_policy) is wrong.\n"),
              std::string::npos)
        << bad.err;
}

TEST_F(TaskFileFixture, WhereReadingStoppedIsReported)
{
    Write("P\n1 a 5 0 1 0 1\n2 b five 0 1 0 1\n");
    ToolRun r = RunExportTool("--events " + m_path);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("channel 0 a 5"), std::string::npos);
    EXPECT_NE(r.err.find("line 3, field 3"), std::string::npos) << r.err;
}

TEST_F(TaskFileFixture, MessageBoxesBecomeCaptionAndTextLines)
{
    // A set too large to schedule is refused with a box: caption, then text.
    Write("P 1 a 1e-5 0 1e-6 0 1 2 b 1e5 0 1 0 1\n");
    ToolRun r = RunExportTool("--events " + m_path);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Chronalis: The schedule of this task set is too large to compute."), std::string::npos)
        << r.err;
}

TEST_F(TaskFileFixture, AJobPreemptedMoreThan128TimesShowsNoBoxAndCompletes)
{
    // lo's first job runs in the halves of units that hi leaves, 200 stretches
    // up to the horizon, then alone to 250.5; its second waits for it.
    Write("P 1 hi 1 0 0.5 0 1 2 lo 200 0 150 0 1\n");
    ToolRun r = RunExportTool("--events " + m_path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.find("needs more memory"), std::string::npos) << r.err;
    const size_t lo = r.out.find("channel 1 lo");
    ASSERT_NE(lo, std::string::npos) << r.out.substr(0, 400);
    EXPECT_NE(r.out.find("COMPLETE 250.5\n", lo), std::string::npos);
    EXPECT_NE(r.out.find("COMPLETE 400.5\n", lo), std::string::npos);
}

TEST(ExportTool, UnreadableFileFailsWithTheMessage)
{
    ToolRun r = RunExportTool("--events /tmp/chronalis-no-such-dir/tasks.txt");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("/tmp/chronalis-no-such-dir/tasks.txt"), std::string::npos);
    EXPECT_EQ(r.out, "");
}

TEST(ExportTool, UnknownOptionFails)
{
    ToolRun r = RunExportTool("--events --frobnicate");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("--frobnicate"), std::string::npos);
}

TEST_F(TaskFileFixture, DpiIsAcceptedFromOneTo2400)
{
    Write("CPU0\n1 A 5 0 2 0 2\n");
    const struct {
        const char* dpi;
        bool accepted;
    } cases[] = {{"0", false}, {"1", true}, {"2400", true}, {"2401", false}, {"-96", false}, {"96dpi", false}};
    for (const auto& c : cases) {
        ToolRun r = RunExportTool(std::string("--dpi ") + c.dpi + " --events " + m_path);
        EXPECT_EQ(r.status, c.accepted ? 0 : 2) << "--dpi " << c.dpi;
        const bool refused = r.err.find("--dpi needs a whole number from 1 to 2400") != std::string::npos;
        EXPECT_EQ(refused, !c.accepted) << "--dpi " << c.dpi << ": " << r.err;
    }
}

TEST_F(TaskFileFixture, DpiSetsTheImageSize)
{
    Write("CPU0\n1 A 5 0 2 0 2\n");
    const std::string png = m_dir + "/chart.png";
    ToolRun r = RunExportTool("--dpi 254 --png " + png + " " + m_path);
    ASSERT_EQ(r.status, 0) << r.err;
    QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.width(), 2960); // 296 mm at 10 dots per mm
    EXPECT_EQ(image.height(), 2100);
    std::remove(png.c_str());
}

TEST_F(TaskFileFixture, ASecondTaskFileIsRefused)
{
    Write("CPU0\n1 A 5 0 2 0 2\n");
    ToolRun r = RunExportTool("--events " + m_path + " " + m_path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("more than one task file given"), std::string::npos) << r.err;
}

TEST(ExportTool, HelpExplainsTheOptions)
{
    ToolRun r = RunExportTool("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--events"), std::string::npos);
    EXPECT_NE(r.out.find("--policy"), std::string::npos);
}

TEST_F(TaskFileFixture, RendersThePageToPngPdfAndSvg)
{
    Write("CPU0\n1 B 10 0 3 0 1\n2 A 5 0 2 0 2\n");
    const std::string png = m_dir + "/chart.png";
    const std::string pdf = m_dir + "/chart.pdf";
    const std::string svg = m_dir + "/chart.svg";
    ToolRun r = RunExportTool("--png " + png + " --pdf " + pdf + " --svg " + svg + " " + m_path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ""); // no --events: nothing on stdout
    QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.width(), 1119); // 296 mm at 96 dpi
    EXPECT_EQ(image.height(), 794); // 210 mm
    EXPECT_EQ(ReadWholeFile(pdf).substr(0, 5), "%PDF-");
    EXPECT_NE(ReadWholeFile(svg).find("<svg"), std::string::npos);
    std::remove(png.c_str());
    std::remove(pdf.c_str());
    std::remove(svg.c_str());
}

TEST_F(TaskFileFixture, UnwritableOutputFails)
{
    Write("CPU0\n1 A 5 0 2 0 2\n");
    ToolRun r = RunExportTool("--png /tmp/chronalis-no-such-dir/x.png " + m_path);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos);
}

TEST_F(TaskFileFixture, AnUnscheduledProcessorGivesAnEmptyPage)
{
    Write("Board7\n");
    const std::string png = m_dir + "/empty.png";
    ToolRun r = RunExportTool("--png " + png + " " + m_path);
    EXPECT_EQ(r.status, 0) << r.err;
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    const QRgb white = qRgb(255, 255, 255);
    bool allWhite = true;
    for (int y = 0; y < image.height() && allWhite; y += 7)
        for (int x = 0; x < image.width() && allWhite; x += 7)
            allWhite = image.pixel(x, y) == white;
    EXPECT_TRUE(allWhite);
    std::remove(png.c_str());
}

// --max-events lowers (or raises) the event budget for the run: the
// two-task example needs about 28 events, so a budget of 20 refuses it with
// the figures, and 28 or the default computes it.
TEST_F(TaskFileFixture, MaxEventsOverridesTheEventBudget)
{
    Write("CPU0\n1 A 5 0 2 0 2\n2 B 10 0 3 0 1\n");
    const ToolRun plain = RunExportTool("--events " + m_path);
    const ToolRun roomy = RunExportTool("--events --max-events 29 " + m_path);
    const ToolRun tight = RunExportTool("--events --max-events 20 " + m_path);
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(roomy.out, plain.out);
    EXPECT_EQ(tight.status, 0);
    EXPECT_EQ(tight.out, "processor CPU0\n") << "refused: only the label";
    EXPECT_NE(tight.err.find("too large to compute"), std::string::npos) << tight.err;
    EXPECT_NE(tight.err.find("(at most 20 are allowed)"), std::string::npos) << tight.err;
    for (const char* bad : {"0", "-5", "x", "1e3", "", "1000000000000001"}) {
        const ToolRun r = RunExportTool(std::string("--events --max-events '") + bad + "' " + m_path);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("--max-events"), std::string::npos) << bad;
    }
}

// A listing that cannot be written is a failure, not a silent success.
TEST_F(TaskFileFixture, FullStandardOutputFails)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    Write("CPU0\n1 A 5 0 2 0 2\n");
    const int raw = std::system(
        (std::string(CHRONALIS_EXPORT_TOOL) + " --events " + m_path + " >/dev/full 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
}

// --png draws the page through the walk that gathers each row's drawings:
// its file holds the pixels of the walk that makes every drawing, on a set
// whose first task has several jobs per pixel column.
TEST_F(TaskFileFixture, PngOfADenseSetHoldsThePixelsOfEveryDrawing)
{
    const std::string text = "CPU0\n1 fast 0.05 0 0.004 0 0\n2 mid 3 0 0.6 0 0\n3 odd 7 5 2.1 0 0\n"
                             "4 slow 50 0 11 0 0\n5 last 120 0 30 0 0\n";
    Write(text);
    const std::string png = m_dir + "/dense.png";
    ToolRun r = RunExportTool("--png " + png + " " + m_path);
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage written = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    std::remove(png.c_str());

    // The same chart in this process, as the tool makes it, each drawing made.
    RecordingUi ui;
    std::list<TaskInfo> tasks;
    ReadTaskText(text, tasks);
    CScheduleChart chart;
    for (const TaskInfo& t : tasks)
        chart.AddTask(0, t.name.c_str(), t.priority, t.period, t.deadline, t.computation, t.start);
    ASSERT_TRUE(chart.m_TaskScreens.Sort(0, SCHEDULE_BY_PERIOD));
    ASSERT_TRUE(chart.Schedule(0, 0.0));
    ASSERT_GT(chart.m_TaskScreens.GetAt(0, 0)->GetEventCount(), 2000);
    chart.m_bFastGlyphs = false;
    const QImage every = RenderChartImage(chart);
    ASSERT_EQ(written.size(), every.size());
    int apart = 0;
    for (int y = 0; y < every.height(); ++y)
        for (int x = 0; x < every.width(); ++x)
            apart += written.pixel(x, y) != every.pixel(x, y);
    EXPECT_EQ(apart, 0) << "pixels that differ";
}

// Names with characters XML forbids still give an SVG that is XML: they are
// drawn as U+FFFD, as on the screen.
TEST_F(TaskFileFixture, SvgOfNamesWithControlCharactersIsXml)
{
    Write("CPU0\n1 bell\x07\x1b[31m 10 0 3 0 1\n2 odd\xEF\xBF\xBE 5 0 2 0 2\n");
    const std::string svg = m_dir + "/names.svg";
    ToolRun r = RunExportTool("--svg " + svg + " " + m_path);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = ReadWholeFile(svg);
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    QString drawn;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::Characters)
            drawn += xml.text();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    EXPECT_TRUE(drawn.contains(QChar(0xFFFD))) << drawn.toStdString();
    EXPECT_EQ(text.find('\x07'), std::string::npos);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    if (access("/usr/bin/xmllint", X_OK) == 0) {
        const CommandResult lint = RunCommand("xmllint --noout " + ShellQuote(svg));
        EXPECT_EQ(lint.status, 0) << lint.err;
    }
    std::remove(svg.c_str());
}

// On a terminal the names of --events cannot send control sequences; to a
// file or a pipe they stay byte for byte, as scripts read them.
TEST_F(TaskFileFixture, EventsEscapeControlBytesOnATerminalOnly)
{
    Write("C\x1b]0;title\x07\n1 a\x1b[31m 5 0 1 0 1\n2 \xe9\x9b"
          "b 10 0 1 0 2\n");
    const ToolRun piped = RunExportTool("--events " + m_path);
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out.rfind("processor C\x1b]0;title\x07\n", 0), 0u) << piped.out;
    EXPECT_NE(piped.out.find("channel 0 a\x1b[31m 5 5 1 1\n"), std::string::npos) << piped.out;

    if (access("/usr/bin/script", X_OK) != 0)
        GTEST_SKIP() << "no script(1) for a terminal";
    const std::string inner =
        std::string(CHRONALIS_EXPORT_TOOL) + " --events " + ShellQuote(m_path) + " 2>/dev/null";
    const ToolRun shown = RunCommand("script -qec " + ShellQuote(inner) + " /dev/null");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("processor C\\x1b]0;title\\x07\r\n"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("channel 0 a\\x1b[31m 5 5 1 1\r\n"), std::string::npos) << shown.out;
    // Not UTF-8: a byte a terminal may read as an 8-bit control is escaped too.
    EXPECT_NE(shown.out.find("channel 1 \xe9\\x9b"
                             "b 10"),
              std::string::npos)
        << shown.out;
    EXPECT_EQ(shown.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(shown.out.find('\x07'), std::string::npos);
}

// A file beyond the byte limit is refused at once by its size, and one whose
// size the system does not tell at the limit: the message names the path and
// the limit, nothing is printed and the status says the file was not read.
TEST_F(TaskFileFixture, ATaskFileBeyondTheByteLimitIsRefused)
{
    Write("");
    ASSERT_EQ(truncate(m_path.c_str(), MAX_TASK_FILE_BYTES + 1), 0);
    std::vector<std::string> paths = {m_path};
    if (access("/proc/self/pagemap", R_OK) == 0)
        paths.push_back("/proc/self/pagemap");
    for (const std::string& path : paths) {
        ToolRun r = RunExportTool("--events " + path);
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.out, "") << path;
        EXPECT_EQ(r.err, "Chronalis: " + TaskFileTooLargeText(path, MAX_TASK_FILE_BYTES) + "\n") << path;
    }
}
