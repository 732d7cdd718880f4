// chronalis-export --horizon: the chart up to the longest busy period, the
// hyperperiod or a time; the default stays the longest period.
#include "TaskFileFixture.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace {

using HorizonFile = TaskFileFixture;

// The worked example of a deadline beyond the period.
const char* const kLongBusyPeriod = "CPU\n1 A 70 0 26 0 2\n2 B 100 118 62 0 1\n";

} // namespace

TEST_F(HorizonFile, BusyPutsTheWorstJobInTheChart)
{
    Write(kLongBusyPeriod);
    const ToolRun longest = RunExportTool("--report --format csv " + m_path);
    const ToolRun busy = RunExportTool("--report --format csv --horizon busy " + m_path);
    ASSERT_EQ(busy.status, 0) << busy.err;
    // Up to the longest period B's worst response in the chart is 114; up to
    // the busy period it is the analysed 118, of the job released at 400.
    EXPECT_NE(longest.out.find("\n1,B,100,118,62,1,0.62,2,2,0,76,114,118,yes"), std::string::npos) << longest.out;
    EXPECT_NE(busy.out.find(",118,118,yes"), std::string::npos) << busy.out;
    const ToolRun events = RunExportTool("--events --horizon busy " + m_path);
    EXPECT_NE(events.out.find("RELEASE 400\n"), std::string::npos);
    EXPECT_NE(events.out.find("COMPLETE 518\n"), std::string::npos);
}

TEST_F(HorizonFile, EachChoiceSetsTheHorizonLine)
{
    Write("CPU\n1 a 30 0 10 0 3\n2 b 40 0 10 0 2\n3 c 50 0 12 0 1\n");
    const struct {
        const char* option;
        const char* line;
    } cases[] = {{"", "horizon 50\n"},
                 {"--horizon longest ", "horizon 50\n"},
                 {"--horizon busy ", "horizon 74\n"},
                 {"--horizon hyperperiod ", "horizon 600\n"},
                 {"--horizon 123.5 ", "horizon 123.5\n"}};
    for (const auto& c : cases) {
        const ToolRun r = RunExportTool(std::string("--events ") + c.option + m_path);
        EXPECT_EQ(r.status, 0) << c.option << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.option;
    }
}

TEST_F(HorizonFile, AnUnusableChoiceIsRefused)
{
    Write(kLongBusyPeriod);
    for (const char* bad : {"--horizon 0", "--horizon soon", "--horizon -5", "--horizon"}) {
        const ToolRun r = RunExportTool(std::string("--events ") + m_path + " " + bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("--horizon needs longest, busy, hyperperiod or a time"), std::string::npos)
            << bad << ": " << r.err;
    }
    // A busy period that never ends: the message, and no schedule.
    Write("CPU\n1 a 4 0 2 0 2\n2 b 6 0 4 0 1\n");
    const ToolRun r = RunExportTool("--events --horizon busy " + m_path);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("The busy period of this task set never ends"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("horizon "), std::string::npos) << r.out;
}
