// `chronalis [TASKFILE]`: what the arguments left by Qt mean.
#include "app/CommandLine.h"

#include "model/TaskFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    std::string taskFile;
    bool error;
    bool help;
};

class CommandLineTable : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLineTable, Parses)
{
    const ArgsCase& c = GetParam();
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.taskFile, c.taskFile);
    EXPECT_EQ(!line.error.empty(), c.error) << line.error;
    EXPECT_EQ(line.help, c.help);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTable,
    ::testing::Values(ArgsCase{"None", {}, "", false, false},
                      ArgsCase{"OneFile", {"tasks/example.txt"}, "tasks/example.txt", false, false},
                      ArgsCase{"NameWithBlanks", {"my tasks.txt"}, "my tasks.txt", false, false},
                      ArgsCase{"DashDashThenDashFile", {"--", "-odd.txt"}, "-odd.txt", false, false},
                      ArgsCase{"LoneDashIsAFile", {"-"}, "-", false, false},
                      ArgsCase{"TwoFiles", {"a.txt", "b.txt"}, "a.txt", true, false},
                      ArgsCase{"UnknownOption", {"--frobnicate"}, "", true, false},
                      ArgsCase{"EmptyName", {""}, "", true, false}, ArgsCase{"Help", {"--help"}, "", false, true},
                      ArgsCase{"ShortHelp", {"-h"}, "", false, true}),
    [](const ::testing::TestParamInfo<ArgsCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, UsageNamesTheDefaultTaskFile)
{
    const std::string usage = CommandLineUsage();
    EXPECT_NE(usage.find("chronalis [OPTION]... [TASKFILE]"), std::string::npos);
    EXPECT_NE(usage.find(TaskFilePath()), std::string::npos);
}

} // namespace
