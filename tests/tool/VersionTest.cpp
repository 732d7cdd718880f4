// Both programs answer --version and --help on stdout, without a display,
// and the version they print is the one the top CMakeLists.txt declares.
#include "RunCommand.h"

#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <string>

namespace {

struct Program {
    const char* name;
    const char* path;
};

// Test names show the program, not the struct's bytes.
void PrintTo(const Program& program, std::ostream* os)
{
    *os << program.name;
}

const Program kPrograms[] = {
    {"chronalis", CHRONALIS_PROGRAM},
    {"chronalis-export", CHRONALIS_EXPORT_TOOL},
};

// The version as written in project(Chronalis VERSION x.y.z), read from the
// file itself rather than from what the build made of it.
std::string DeclaredVersion()
{
    const std::string cmake = ReadWholeFile(std::string(CHRONALIS_SOURCE_DIR) + "/CMakeLists.txt");
    std::smatch match;
    const std::regex project(R"(project\(\s*Chronalis\s+VERSION\s+([0-9]+(\.[0-9]+)*))");
    return std::regex_search(cmake, match, project) ? match[1].str() : std::string();
}

// No display of any kind: an answer that needed one would fail here.
CommandResult RunWithoutDisplay(const Program& program, const std::string& args)
{
    return RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 " + ShellQuote(program.path)
                      + " " + args);
}

class ProgramInfo : public ::testing::TestWithParam<Program> {};

} // namespace

TEST_P(ProgramInfo, VersionIsTheDeclaredProjectVersion)
{
    const std::string version = DeclaredVersion();
    ASSERT_FALSE(version.empty());
    ASSERT_EQ(version, CHRONALIS_VERSION);

    const CommandResult r = RunWithoutDisplay(GetParam(), "--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string first = std::string(GetParam().name) + " (Chronalis) " + version + "\n";
    ASSERT_GE(r.out.size(), first.size());
    EXPECT_EQ(r.out.substr(0, first.size()), first);
    // At most one more line, naming the git revision.
    const std::string rest = r.out.substr(first.size());
    if (!rest.empty()) {
        EXPECT_TRUE(std::regex_match(rest, std::regex("Git revision: [^\\s]+\n"))) << rest;
    }
}

TEST_P(ProgramInfo, HelpListsHelpAndVersion)
{
    const CommandResult r = RunWithoutDisplay(GetParam(), "--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind(std::string("Usage: ") + GetParam().name + " ", 0), 0u) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n  --help +\\S"))) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n  --version +\\S"))) << r.out;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramInfo, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                             return std::string(info.param.name) == "chronalis" ? "Viewer" : "Export";
                         });
