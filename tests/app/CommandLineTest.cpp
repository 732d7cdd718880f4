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
                      ArgsCase{"ShortHelp", {"-h"}, "", false, true},
                      ArgsCase{"HelpAfterDashDashIsAFile", {"--", "--help"}, "--help", false, false},
                      ArgsCase{"UnknownSingleDashWord", {"-frob", "a.txt"}, "", true, false},
                      ArgsCase{"UnknownAfterAFile", {"a.txt", "--frob=1"}, "", true, false},
                      // The bytes of a name that is not UTF-8 come back unchanged.
                      ArgsCase{"Latin1Name",
                               {"t\xE9"
                                "ches.txt"},
                               "t\xE9"
                               "ches.txt",
                               false,
                               false}),
    [](const ::testing::TestParamInfo<ArgsCase>& info) { return std::string(info.param.name); });

TEST(CommandLine, UsageNamesTheDefaultTaskFile)
{
    const std::string usage = CommandLineUsage();
    EXPECT_NE(usage.find("chronalis [OPTION]... [TASKFILE]"), std::string::npos);
    EXPECT_NE(usage.find(TaskFilePath()), std::string::npos);
}

} // namespace

TEST(CommandLine, AnUnknownOptionIsNamedAsGiven)
{
    EXPECT_EQ(ParseCommandLine({"a.txt", "-frob"}).error, "unknown option '-frob'");
    EXPECT_EQ(ParseCommandLine({"--frobnicate=3"}).error, "unknown option '--frobnicate=3'");
    EXPECT_EQ(ParseCommandLine({"a.txt", "b.txt"}).error, "more than one task file given");
    EXPECT_EQ(ParseCommandLine({""}).error, "the task file name is empty");
}
