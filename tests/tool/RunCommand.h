// Runs a shell command line and collects its exit status and output.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};

// text in single quotes for the shell.
inline std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline CommandResult RunCommand(const std::string& commandLine)
{
    CommandResult r;
    char dir[] = "/tmp/chronalis-command-XXXXXX";
    if (!mkdtemp(dir))
        return r;
    const std::string out = std::string(dir) + "/out";
    const std::string err = std::string(dir) + "/err";
    const std::string command = "(" + commandLine + ") >" + out + " 2>" + err + " </dev/null";
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = ReadWholeFile(out);
    r.err = ReadWholeFile(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    rmdir(dir);
    return r;
}
