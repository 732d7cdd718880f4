// chronalis-export --events is a public interface: its output is pinned here.
#include <QImage>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

RunResult RunTool(const std::string& args)
{
    char dir[] = "/tmp/chronalis-tool-XXXXXX";
    RunResult r;
    if (!mkdtemp(dir))
        return r;
    const std::string out = std::string(dir) + "/out";
    const std::string err = std::string(dir) + "/err";
    const std::string command = std::string(CHRONALIS_EXPORT_TOOL) + " " + args + " >" + out + " 2>" + err;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    rmdir(dir);
    return r;
}

class TaskFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/chronalis-tasks-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        m_path = m_dir + "/tasks.txt";
    }
    void TearDown() override
    {
        std::remove(m_path.c_str());
        rmdir(m_dir.c_str());
    }
    void Write(const std::string& text) { std::ofstream(m_path, std::ios::binary) << text; }
    std::string m_dir;
    std::string m_path;
};

} // namespace

TEST_F(TaskFileFixture, TwoTaskExampleIsPrintedInPriorityOrder)
{
    Write("CPU0\n1 B 10 0 3 0 1\n2 A 5 0 2 0 2\n");
    RunResult r = RunTool("--events " + m_path);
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
    RunResult r = RunTool("--events " + m_path);
    EXPECT_NE(r.out.find("channel 0 x 0.10000000000000001 0.10000000000000001 0.029999999999999999 1\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("COMPLETE 0.029999999999999999\n"), std::string::npos);
}

TEST_F(TaskFileFixture, LabelOnlyPrintsTheProcessorAlone)
{
    Write("Board7\n");
    RunResult r = RunTool("--events " + m_path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "processor Board7\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(TaskFileFixture, PolicyChoosesTheOrderAndABadPolicyShowsTheMessage)
{
    Write("P 1 a 5 0 1 0 1 2 b 10 0 1 0 9\n");
    RunResult byPriority = RunTool("--events --policy 0 " + m_path);
    EXPECT_NE(byPriority.out.find("channel 0 b 10"), std::string::npos) << byPriority.out;
    RunResult bad = RunTool("--policy 3 --events " + m_path);
    EXPECT_EQ(bad.out, "processor P\n");
    EXPECT_NE(bad.err.find("Chronalis: CTaskScreenArray::Sort(int pindex, int scheduling_policy) is wrong.\n"),
              std::string::npos)
        << bad.err;
}

TEST_F(TaskFileFixture, WhereReadingStoppedIsReported)
{
    Write("P\n1 a 5 0 1 0 1\n2 b five 0 1 0 1\n");
    RunResult r = RunTool("--events " + m_path);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("channel 0 a 5"), std::string::npos);
    EXPECT_NE(r.err.find("line 3, field 3"), std::string::npos) << r.err;
}

TEST_F(TaskFileFixture, MessageBoxesBecomeCaptionAndTextLines)
{
    // A job that needs more than 128 intervals overflows the work buffer.
    Write("P 1 hi 1 0 0.5 0 1 2 lo 200 0 150 0 1\n");
    RunResult r = RunTool("--events " + m_path);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("GetFreeTimeBound() needs more memory: Error\n"), std::string::npos) << r.err;
}

TEST(ExportTool, UnreadableFileFailsWithTheMessage)
{
    RunResult r = RunTool("--events /tmp/chronalis-no-such-dir/tasks.txt");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("/tmp/chronalis-no-such-dir/tasks.txt"), std::string::npos);
    EXPECT_EQ(r.out, "");
}

TEST(ExportTool, UnknownOptionFails)
{
    RunResult r = RunTool("--events --frobnicate");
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
        RunResult r = RunTool(std::string("--dpi ") + c.dpi + " --events " + m_path);
        EXPECT_EQ(r.status, c.accepted ? 0 : 2) << "--dpi " << c.dpi;
        const bool refused = r.err.find("--dpi needs a whole number from 1 to 2400") != std::string::npos;
        EXPECT_EQ(refused, !c.accepted) << "--dpi " << c.dpi << ": " << r.err;
    }
}

TEST_F(TaskFileFixture, DpiSetsTheImageSize)
{
    Write("CPU0\n1 A 5 0 2 0 2\n");
    const std::string png = m_dir + "/chart.png";
    RunResult r = RunTool("--dpi 254 --png " + png + " " + m_path);
    ASSERT_EQ(r.status, 0) << r.err;
    QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.width(), 2960); // 296 mm at 10 dots per mm
    EXPECT_EQ(image.height(), 2100);
    std::remove(png.c_str());
}

TEST_F(TaskFileFixture, ASecondTaskFileIsRefused)
{
    Write("CPU0\n1 A 5 0 2 0 2\n");
    RunResult r = RunTool("--events " + m_path + " " + m_path);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("more than one task file given"), std::string::npos) << r.err;
}

TEST(ExportTool, HelpExplainsTheOptions)
{
    RunResult r = RunTool("--help");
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
    RunResult r = RunTool("--png " + png + " --pdf " + pdf + " --svg " + svg + " " + m_path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ""); // no --events: nothing on stdout
    QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.width(), 1119); // 296 mm at 96 dpi
    EXPECT_EQ(image.height(), 794); // 210 mm
    EXPECT_EQ(Slurp(pdf).substr(0, 5), "%PDF-");
    EXPECT_NE(Slurp(svg).find("<svg"), std::string::npos);
    std::remove(png.c_str());
    std::remove(pdf.c_str());
    std::remove(svg.c_str());
}

TEST_F(TaskFileFixture, UnwritableOutputFails)
{
    Write("CPU0\n1 A 5 0 2 0 2\n");
    RunResult r = RunTool("--png /tmp/chronalis-no-such-dir/x.png " + m_path);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot write"), std::string::npos);
}

TEST_F(TaskFileFixture, AnUnscheduledProcessorGivesAnEmptyPage)
{
    Write("Board7\n");
    const std::string png = m_dir + "/empty.png";
    RunResult r = RunTool("--png " + png + " " + m_path);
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
    const RunResult plain = RunTool("--events " + m_path);
    const RunResult roomy = RunTool("--events --max-events 29 " + m_path);
    const RunResult tight = RunTool("--events --max-events 20 " + m_path);
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(roomy.out, plain.out);
    EXPECT_EQ(tight.status, 0);
    EXPECT_EQ(tight.out, "processor CPU0\n") << "refused: only the label";
    EXPECT_NE(tight.err.find("too large to compute"), std::string::npos) << tight.err;
    EXPECT_NE(tight.err.find("(at most 20 are allowed)"), std::string::npos) << tight.err;
    for (const char* bad : {"0", "-5", "x", "1e3", "", "1000000000000001"}) {
        const RunResult r = RunTool(std::string("--events --max-events '") + bad + "' " + m_path);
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
