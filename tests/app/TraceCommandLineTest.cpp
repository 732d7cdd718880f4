// `chronalis TASKFILE --trace TRACE`: the trace and how it is aligned.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

TEST(TraceCommandLine, TakesTheTraceWithItsUnitOffsetAndMap)
{
    const CommandLine line = ParseCommandLine(
        {"tasks.txt", "--trace", "run.json", "--trace-unit", "ms", "--trace-offset=2.5", "--map", "Sensor=sensor"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.taskFile, "tasks.txt");
    EXPECT_EQ(line.trace, "run.json");
    EXPECT_EQ(line.traceClock.unitExponent, -3);
    EXPECT_EQ(line.traceClock.offset, 2.5);
    EXPECT_EQ(line.traceMap, (TraceNameMap{{"Sensor", "sensor"}}));
}

TEST(TraceCommandLine, WithoutATraceNothingChanges)
{
    const CommandLine line = ParseCommandLine({"tasks.txt"});
    EXPECT_EQ(line.trace, "");
    EXPECT_EQ(line.traceClock.unitExponent, -6);
    EXPECT_TRUE(line.traceMap.empty());
}

TEST(TraceCommandLine, WrongValuesAreRefused)
{
    EXPECT_EQ(ParseCommandLine({"--trace", ""}).error, "--trace needs a file name");
    EXPECT_EQ(ParseCommandLine({"--trace", "t", "--trace-unit", "min"}).error, "--trace-unit needs s, ms, us or ns");
    EXPECT_EQ(ParseCommandLine({"--trace", "t", "--trace-offset", "x"}).error, "--trace-offset needs a time");
    EXPECT_EQ(ParseCommandLine({"--trace", "t", "--map", "Sensor"}).error,
              "--map needs task=thread, both names not empty");
}
