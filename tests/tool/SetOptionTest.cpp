// chronalis-export --set and --write-tasks: edits applied before ordering and
// scheduling, refused edits, and the edited records written as a task file.
#include "TaskFileFixture.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using SetOption = TaskFileFixture;

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(SetOption, AnEditChangesTheReportAndTheSchedule)
{
    const ToolRun before = RunExportTool("--report --format csv " + ExampleTaskFile());
    const ToolRun after = RunExportTool("--report --format csv --set Telemetry.computation=1 " + ExampleTaskFile());
    ASSERT_EQ(after.status, 0) << after.err;
    // Telemetry misses its deadline of 12 with 5 units of work, not with 1.
    EXPECT_NE(before.out.find(",Telemetry,20,12,5,1,"), std::string::npos) << before.out;
    EXPECT_NE(after.out.find(",Telemetry,20,12,1,1,"), std::string::npos) << after.out;
    EXPECT_NE(before.out.find(",no"), std::string::npos);
    EXPECT_EQ(after.out.find(",no"), std::string::npos) << after.out;
}

TEST_F(SetOption, EditsApplyInOrderBeforeThePriorityOrder)
{
    // By period, b comes first once its period is below a's.
    Write("CPU\n1 a 10 0 1 0 1\n2 b 20 0 1 0 2\n");
    const ToolRun r = RunExportTool("--events --set b.period=30 --set b.period=5 " + m_path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("channel 0 b 5 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("channel 1 a 10 "), std::string::npos) << r.out;
}

TEST_F(SetOption, RefusedEditsExitWithStatusTwo)
{
    Write("CPU\n1 a 10 0 1 0 1\n");
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--set nobody.period=3", "no task is named 'nobody'"},
        {"--set a.colour=3", "is not NAME.FIELD=VALUE"},
        {"--set a.period=8,0", "a.period=8,0: "},
        {"--set a.priority=1.5", "a.priority=1.5: "},
        {"--set a.name=", "a.name=: "},
    };
    for (const auto& c : cases) {
        const ToolRun r = RunExportTool(std::string("--events ") + c.args + " " + m_path);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    const ToolRun last = RunExportTool(m_path + " --events --set");
    EXPECT_EQ(last.status, 2);
    EXPECT_EQ(last.err, "chronalis-export: --set needs NAME.FIELD=VALUE\n");
}

TEST_F(SetOption, WriteTasksWritesTheEditedRecordsInTheFileFormat)
{
    Write("CPU0\n1 a 10 0 1 0.25 1\n2 b 20 0 3 0 2\n");
    const std::string out = m_dir + "/edited.txt";
    const ToolRun r = RunExportTool("--set b.computation=4.5 --set b.start=2 --write-tasks " + out + " " + m_path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FileText(out), "CPU0\n1 a 10 0 1 0.25 1\n2 b 20 0 4.5 0 2\n");
    // The written file reads back to the same records.
    const ToolRun again = RunExportTool("--write-tasks " + out + ".2 " + out);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(FileText(out + ".2"), FileText(out));
    std::remove(out.c_str());
    std::remove((out + ".2").c_str());
}

TEST_F(SetOption, WriteTasksOverTheTaskFileKeepsItsPermissions)
{
    Write("CPU0\n1 a 10 0 1 0 1\n");
    ASSERT_EQ(chmod(m_path.c_str(), 0640), 0);
    const ToolRun r = RunExportTool("--set a.period=12 --write-tasks " + m_path + " " + m_path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FileText(m_path), "CPU0\n1 a 12 0 1 0 1\n");
    struct stat info {};
    ASSERT_EQ(stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(SetOption, AFailedWriteLeavesNoFileAndSaysWhy)
{
    Write("CPU0\n1 a 10 0 1 0 1\n");
    const ToolRun r = RunExportTool("--write-tasks " + m_dir + "/missing/out.txt " + m_path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write " + m_dir + "/missing/out.txt"), std::string::npos) << r.err;
    EXPECT_EQ(FileText(m_path), "CPU0\n1 a 10 0 1 0 1\n");
}
