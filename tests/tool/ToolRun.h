// Runs chronalis-export with arguments and collects its status and output.
#pragma once

#include "RunCommand.h"

#include <string>

using ToolRun = CommandResult;

// args are given to the shell as they stand, after the tool's path.
inline ToolRun RunExportTool(const std::string& args)
{
    return RunCommand(std::string(CHRONALIS_EXPORT_TOOL) + " " + args);
}

// The example task file of the source tree.
inline std::string ExampleTaskFile()
{
    return std::string(CHRONALIS_SOURCE_DIR) + "/tasks/example.txt";
}
