// Every output of chronalis-export checks its writes: a full device, a full
// disk or a path it must not write is a failure with a message, and a file
// that could not be written whole leaves what was there before.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FullCase {
    const char* name;
    const char* args; // FILE stands for the example task file
    const char* message;
};

class FullDevice : public ::testing::TestWithParam<FullCase> {};

std::string WithTaskFile(std::string args)
{
    const size_t at = args.find("FILE");
    return at == std::string::npos ? args : args.replace(at, 4, ShellQuote(ExampleTaskFile()));
}

TEST_P(FullDevice, FailsWithAMessage)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    const FullCase& c = GetParam();
    const ToolRun r = RunCommand(std::string(CHRONALIS_EXPORT_TOOL) + " " + WithTaskFile(c.args));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FullDevice,
    ::testing::Values(FullCase{"Png", "--png /dev/full FILE", "cannot write /dev/full"},
                      FullCase{"Pdf", "--pdf /dev/full FILE", "cannot write /dev/full"},
                      FullCase{"Svg", "--svg /dev/full FILE", "cannot write /dev/full"},
                      FullCase{"SnapshotPng", "--zoom 2000 --png /dev/full FILE", "cannot write /dev/full"},
                      FullCase{"SnapshotPdf", "--zoom 2000 --pdf /dev/full FILE", "cannot write /dev/full"},
                      FullCase{"SnapshotSvg", "--zoom 2000 --svg /dev/full FILE", "cannot write /dev/full"},
                      FullCase{"ReportText", "--report FILE >/dev/full",
                               "cannot write the report to the standard output"},
                      FullCase{"ReportCsv", "--report --format csv FILE >/dev/full",
                               "cannot write the report to the standard output"},
                      FullCase{"ReportJson", "--report --format json FILE >/dev/full",
                               "cannot write the report to the standard output"},
                      FullCase{"Help", "--help >/dev/full", "cannot write to the standard output"},
                      FullCase{"Version", "--version >/dev/full", "cannot write to the standard output"}),
    [](const ::testing::TestParamInfo<FullCase>& info) { return std::string(info.param.name); });

// The picture writers never see the failure: they finish into nothing and
// the tool reports it. Told of it, Qt's PNG writer took libpng's error path
// (its "libpng error" line) and leaked a row of the image.
TEST(FullDeviceLargePng, TheWriterFinishesAndTheToolReports)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    const ToolRun r = RunExportTool("--dpi 600 --png /dev/full " + ShellQuote(ExampleTaskFile()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write /dev/full: No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("libpng error"), std::string::npos) << r.err;
}

// --dpi 2400 needs 2.2 GB for its image: where that cannot be had, the
// tool says how large the image was, and writes nothing.
TEST(ImageMemory, AnImageThatCannotBeHadIsExplained)
{
    if (std::getenv("ASAN_OPTIONS"))
        GTEST_SKIP() << "a sanitizer build cannot run under a memory limit";
    const std::string png = "/tmp/chronalis-no-memory-" + std::to_string(getpid()) + ".png";
    const ToolRun r = RunCommand("ulimit -v 1500000 && " + std::string(CHRONALIS_EXPORT_TOOL) + " --dpi 2400 --png "
                                 + png + " " + ShellQuote(ExampleTaskFile()));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("not enough memory for an image of 27969 x 19843 pixels (2220 MB) at 2400 dpi"),
              std::string::npos)
        << r.err;
    EXPECT_NE(access(png.c_str(), F_OK), 0);
}

class OutputPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/chronalis-outputs-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        m_dir = dir;
        m_tasks = m_dir + "/tasks.txt";
        ASSERT_EQ(RunCommand("cp " + ShellQuote(ExampleTaskFile()) + " " + ShellQuote(m_tasks)).status, 0);
    }
    void TearDown() override { RunCommand("rm -rf " + ShellQuote(m_dir)); }
    std::string m_dir;
    std::string m_tasks;
};

TEST_F(OutputPaths, AnOutputOverTheTaskFileOrTwoOutputsInOneFileAreRefused)
{
    const std::string before = ReadWholeFile(m_tasks);
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {"--png " + m_tasks + " " + m_tasks, "--png names the task file"},
        {"--svg " + m_dir + "/../" + m_dir.substr(5) + "/tasks.txt " + m_tasks, "--svg names the task file"},
        {"--zoom 2000 --pdf " + m_tasks + " " + m_tasks, "--pdf names the task file"},
        {"--png " + m_dir + "/a --svg " + m_dir + "/a " + m_tasks, "--png and --svg name the same file"},
        {"--pdf " + m_dir + "/b --svg " + m_dir + "/./b " + m_tasks, "--pdf and --svg name the same file"},
    };
    for (const auto& c : cases) {
        const ToolRun r = RunExportTool(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(ReadWholeFile(m_tasks), before) << c.args;
    }
    EXPECT_NE(access((m_dir + "/a").c_str(), F_OK), 0) << "nothing written after a refusal";
}

// On a disk that fills part way through a picture, the run fails and the
// file keeps what it held. Needs a private mount of a small tmpfs (root);
// both pictures of the set are larger than its 16 KiB.
TEST_F(OutputPaths, AFullDiskLeavesTheOldFileInPlace)
{
    const std::string mount = m_dir + "/small";
    ASSERT_EQ(mkdir(mount.c_str(), 0700), 0);
    const std::string probe = "unshare -m --propagation private sh -c "
        + ShellQuote("mount -t tmpfs -o size=16k none " + ShellQuote(mount));
    if (RunCommand(probe).status != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    for (const char* option : {"--svg", "--pdf"}) {
        // A chart of many rows makes both files larger than the disk.
        std::string tasks = "CPU0\n";
        for (int i = 1; i <= 60; ++i)
            tasks +=
                std::to_string(i) + " task" + std::to_string(i) + " " + std::to_string(i * 0.5) + " 0 0.001 0 1\n";
        const std::string big = m_dir + "/big.txt";
        RunCommand("printf %s " + ShellQuote(tasks) + " >" + ShellQuote(big));
        const std::string file = mount + "/chart";
        const std::string script = "mount -t tmpfs -o size=16k none " + ShellQuote(mount) + " && printf old >"
            + ShellQuote(file) + " && " + CHRONALIS_EXPORT_TOOL + " " + option + " " + ShellQuote(file) + " "
            + ShellQuote(big) + "; status=$?; cat " + ShellQuote(file) + "; ls " + ShellQuote(mount)
            + " | wc -l; exit $status";
        const ToolRun r = RunCommand("unshare -m --propagation private sh -c " + ShellQuote(script));
        EXPECT_EQ(r.status, 1) << option << ": " << r.err;
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << option << ": " << r.err;
        EXPECT_EQ(r.out, "old1\n") << option << ": the old file alone, no temporary left";
    }
}

} // namespace
