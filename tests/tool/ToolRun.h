// Runs chronalis-export with arguments and collects its status and output.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline ToolRun RunExportTool(const std::string& args)
{
    char dir[] = "/tmp/chronalis-tool-XXXXXX";
    ToolRun r;
    if (!mkdtemp(dir))
        return r;
    const std::string out = std::string(dir) + "/out";
    const std::string err = std::string(dir) + "/err";
    const std::string command = std::string(CHRONALIS_EXPORT_TOOL) + " " + args + " >" + out + " 2>" + err;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadWholeFile(out);
    r.err = ReadWholeFile(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    rmdir(dir);
    return r;
}

// The example task file of the source tree.
inline std::string ExampleTaskFile()
{
    return std::string(CHRONALIS_SOURCE_DIR) + "/tasks/example.txt";
}
