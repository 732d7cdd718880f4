// The writing half of the task file. Numbers go out in the shortest form
// that converts back exactly, so a file an editor saved without a change
// keeps the values it had, and reads back to the same doubles.
#include "model/TaskFileWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

bool IsWhiteByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Why token would not read back as one whole token; empty when it would.
std::string WhyNotToken(const std::string& token, const char* what)
{
    if (token.empty())
        return std::string(what) + " is empty";
    if (std::any_of(token.begin(), token.end(), IsWhiteByte))
        return std::string(what) + " '" + token + "' holds white space";
    if (token.size() > static_cast<size_t>(MAX_TOKEN_LENGTH))
        return std::string(what) + " '" + token + "' is longer than " + std::to_string(MAX_TOKEN_LENGTH) + " bytes";
    return std::string();
}

} // namespace

std::string ShortestNumberText(double value)
{
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

std::string WhyNotWritable(const std::string& label, const std::list<TaskInfo>& tasks)
{
    std::string why = WhyNotToken(label, "the processor label");
    if (!why.empty())
        return why;
    int line = 1;
    for (const TaskInfo& t : tasks) {
        ++line;
        why = WhyNotToken(t.name, "the name");
        for (const double v : {t.period, t.deadline, t.computation, t.extra})
            if (why.empty() && !std::isfinite(v))
                why = "a number that is not finite";
        if (!why.empty())
            return "record " + std::to_string(line - 1) + " (task " + std::to_string(t.id) + "): " + why;
    }
    return std::string();
}

std::string TaskFileText(const std::string& label, const std::list<TaskInfo>& tasks)
{
    std::string text = label + "\n";
    for (const TaskInfo& t : tasks) {
        text += std::to_string(t.id);
        text += ' ';
        text += t.name;
        for (const double v : {t.period, t.deadline, t.computation, t.extra}) {
            text += ' ';
            text += ShortestNumberText(v);
        }
        text += ' ';
        text += std::to_string(t.priority);
        text += '\n';
    }
    return text;
}
