// Replays the fuzz targets' seed corpus, which holds every input a fuzzer or
// the generated hostile files found, through the very checks the fuzz targets
// make (fuzz/FuzzChecks.h); the task files also through chronalis-export, which
// must agree with the dialog's steps on what it shows.
#include "RobustnessSupport.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/TomlChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> CorpusFiles(const std::string& target)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& e :
         fs::directory_iterator(std::string(CHRONALIS_SOURCE_DIR) + "/tests/corpus/" + target))
        if (e.is_regular_file())
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

using Check = const char* (*)(const uint8_t*, size_t);

struct Target {
    const char* name;
    Check check;
};

std::ostream& operator<<(std::ostream& os, const Target& t)
{
    return os << t.name;
}

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryInputKeepsTheCheckedProperties)
{
    const Target& target = GetParam();
    const std::vector<std::string> files = CorpusFiles(target.name);
    ASSERT_FALSE(files.empty()) << "the seed corpus of " << target.name << " is missing";
    RecordingUi ui; // message boxes of odd task sets are expected; they are not the point here
    for (const std::string& file : files) {
        const std::string bytes = ReadFile(file);
        const char* problem = target.check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(problem, nullptr) << file << ": " << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CorpusReplay,
                         ::testing::Values(Target{"taskfile", fuzzcheck::CheckTaskFile},
                                           Target{"str_convert", fuzzcheck::CheckStrConvert},
                                           Target{"str_match", fuzzcheck::CheckStrMatch},
                                           Target{"toml", fuzzcheck::CheckTomlTaskFile},
                                           Target{"str_format", fuzzcheck::CheckStrFormat}),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

// The tool shows what the dialog's steps show: the label, and a schedule with
// one channel per task exactly when the processor was scheduled.
TEST(CorpusReplay, TheToolAgreesWithTheDialogOnEveryTaskFile)
{
    TempDir dir;
    for (const std::string& file : CorpusFiles("taskfile")) {
        DialogRun run;
        {
            RecordingUi ui;
            run = RunLikeTheDialog(file);
        }
        const ToolRun tool = RunExportTool(dir, "--events '" + file + "' --png '" + dir.File("chart.png") + "'");
        ASSERT_EQ(tool.signal, 0) << file;
        EXPECT_EQ(tool.status, 0) << file;
        EXPECT_EQ(tool.out.rfind("processor " + std::string(run.label.c_str()) + "\n", 0), 0u) << file;
        EXPECT_EQ(CountLinesStartingWith(tool.out, "horizon "), run.scheduled ? 1 : 0) << file;
        EXPECT_EQ(CountLinesStartingWith(tool.out, "channel "), run.scheduled ? run.chart->GetTaskCount(0) : 0)
            << file;
        // Every other line is one event.
        const int eventLines = static_cast<int>(Lines(tool.out).size()) - 1
            - CountLinesStartingWith(tool.out, "horizon ") - CountLinesStartingWith(tool.out, "channel ");
        EXPECT_EQ(eventLines, run.scheduled ? TotalEvents(*run.chart) : 0) << file;
    }
}

} // namespace
