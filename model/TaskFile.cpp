// The task-file reader. It reproduces formatted input conversion by
// conversion: a number stops at the first character that cannot continue
// it, and the rest of that token is read by the next conversion (an
// identifier written 12.5 reads 12, and the name then reads .5). Splitting
// the file into tokens first would give other records.
#include "model/TaskFile.h"

#include "platform/PlatformUi.h"
#include "util/Utf8.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A character source with one character of push-back, over a FILE or over
// text in memory, that counts lines for the report of where reading stopped.
class CharSource {
public:
    explicit CharSource(FILE* file) : m_file(file) {}
    CharSource(const std::string& text, LineNumber firstLine) : m_text(&text), m_line(firstLine) {}

    int Get()
    {
        int c;
        if (m_file) {
            c = std::getc(m_file);
            // A failed read ends the input like the end of the file; keep its
            // cause so the user can be told.
            if (c == EOF && !m_readError && std::ferror(m_file))
                m_readError = errno ? errno : EIO;
        } else {
            c = m_pos < m_text->size() ? static_cast<unsigned char>((*m_text)[m_pos]) : EOF;
            ++m_pos;
        }
        if (c == '\n')
            ++m_line;
        return c;
    }

    void Unget(int c)
    {
        if (c == EOF)
            return;
        if (c == '\n')
            --m_line;
        if (m_file)
            std::ungetc(c, m_file);
        else
            --m_pos;
    }

    LineNumber Line() const { return m_line; }
    // The error number of a failed read, 0 when none failed.
    int ReadError() const { return m_readError; }

private:
    FILE* m_file = nullptr;
    const std::string* m_text = nullptr;
    size_t m_pos = 0;
    // 64 bits: a file of more than 2^31 line breaks is only a few gigabytes.
    LineNumber m_line = 1;
    int m_readError = 0;
};

// White space of the C locale.
bool IsWhite(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

// Skips white space; false at the end of the input.
bool SkipWhite(CharSource& in)
{
    int c;
    do {
        c = in.Get();
    } while (c != EOF && IsWhite(c));
    if (c == EOF)
        return false;
    in.Unget(c);
    return true;
}

enum class Conversion { Ok, EndOfInput, NoMatch };

// "%s": a run of non-white characters. Only the first MAX_TOKEN_LENGTH are
// kept; the rest of the token is skipped so it cannot overrun storage or
// spill into the next field.
Conversion ReadString(CharSource& in, std::string& out)
{
    if (!SkipWhite(in))
        return Conversion::EndOfInput;
    out.clear();
    int c;
    bool cut = false;
    while ((c = in.Get()) != EOF && !IsWhite(c)) {
        if (!cut && out.size() < static_cast<size_t>(MAX_TOKEN_LENGTH)) {
            out.push_back(static_cast<char>(c));
        } else if (!cut) {
            // A UTF-8 name is cut between characters, never inside one.
            cut = true;
            out.resize(Utf8SafeCut(out.data(), out.size(), static_cast<unsigned char>(c)));
        }
    }
    in.Unget(c);
    return Conversion::Ok;
}

// Moves an optional sign from c into run; c becomes the next character.
void TakeSign(CharSource& in, int& c, std::string& run)
{
    if (c == '+' || c == '-') {
        run.push_back(static_cast<char>(c));
        c = in.Get();
    }
}

// Moves a run of decimal digits starting at c into run and returns how many;
// c becomes the first character after them.
size_t TakeDigits(CharSource& in, int& c, std::string& run)
{
    size_t count = 0;
    while (IsDigit(c)) {
        run.push_back(static_cast<char>(c));
        ++count;
        c = in.Get();
    }
    return count;
}

// "%d": optional sign, decimal digits. A value outside 32 bits does not
// convert.
Conversion ReadInt(CharSource& in, int& out)
{
    if (!SkipWhite(in))
        return Conversion::EndOfInput;
    std::string run;
    int c = in.Get();
    TakeSign(in, c, run);
    const size_t digits = TakeDigits(in, c, run);
    in.Unget(c);
    if (digits == 0)
        return Conversion::NoMatch;
    errno = 0;
    const long long v = std::strtoll(run.c_str(), nullptr, 10);
    if (errno == ERANGE || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return Conversion::NoMatch;
    out = static_cast<int>(v);
    return Conversion::Ok;
}

// "%lf": the longest run that could still begin a decimal number (sign,
// digits, point, digits, exponent). "inf", "nan" and hexadecimal forms are
// not decimal numbers; a run that is not a whole number ("1e", "-", ".")
// and a value that overflows to infinity do not convert.
Conversion ReadDouble(CharSource& in, double& out)
{
    if (!SkipWhite(in))
        return Conversion::EndOfInput;
    std::string run;
    int c = in.Get();
    TakeSign(in, c, run);
    size_t mantissaDigits = TakeDigits(in, c, run);
    if (c == '.') {
        run.push_back('.');
        c = in.Get();
        mantissaDigits += TakeDigits(in, c, run);
    }
    bool exponentComplete = true;
    if (mantissaDigits > 0 && (c == 'e' || c == 'E')) {
        run.push_back(static_cast<char>(c));
        c = in.Get();
        TakeSign(in, c, run);
        exponentComplete = TakeDigits(in, c, run) > 0;
    }
    in.Unget(c);
    if (mantissaDigits == 0 || !exponentComplete)
        return Conversion::NoMatch;
    const double v = std::strtod(run.c_str(), nullptr);
    if (std::isinf(v))
        return Conversion::NoMatch;
    out = v;
    return Conversion::Ok;
}

const char* ConversionReason(Conversion c)
{
    return c == Conversion::EndOfInput ? "end of file" : "the field does not convert";
}

std::string ReadTasks(CharSource& in, std::list<TaskInfo>& tasks, TaskFileStop* stop)
{
    std::string label;
    if (ReadString(in, label) != Conversion::Ok)
        return std::string();

    for (int count = 0;; ++count) {
        // The line where the record begins, for the report of the limit.
        SkipWhite(in);
        const LineNumber recordLine = in.Line();
        TaskInfo info;
        int field = 0;
        Conversion result = Conversion::Ok;
        LineNumber failedLine = 0;
        auto step = [&](Conversion c) {
            ++field;
            if (c != Conversion::Ok) {
                result = c;
                failedLine = in.Line();
                return false;
            }
            return true;
        };
        const bool complete = step(ReadInt(in, info.id)) && step(ReadString(in, info.name))
            && step(ReadDouble(in, info.period)) && step(ReadDouble(in, info.deadline))
            && step(ReadDouble(in, info.computation)) && step(ReadDouble(in, info.extra))
            && step(ReadInt(in, info.priority));
        if (!complete) {
            // The end of the file before a new record is the normal end.
            if (stop && !(field == 1 && result == Conversion::EndOfInput)) {
                stop->stoppedEarly = true;
                stop->line = failedLine;
                stop->field = field;
                stop->reason = ConversionReason(result);
            }
            break;
        }
        if (count == MAX_TASK_COUNT) {
            // Only a record that really converts is one too many; anything
            // else after the last one allowed ends the reading as usual.
            if (stop) {
                stop->stoppedEarly = true;
                stop->tooManyTasks = true;
                stop->line = recordLine;
                stop->field = 1;
                stop->reason = "more than " + std::to_string(MAX_TASK_COUNT) + " tasks";
            }
            break;
        }
        info.start = 0.0;
        tasks.push_back(info);
    }
    return label;
}

} // namespace

namespace {

// Opens path for reading when it is a regular file. A directory, a pipe or a
// device is refused without reading from it: opening a pipe would wait for a
// writer, and a device such as /dev/zero never ends. why says what failed.
FILE* OpenRegularFile(const std::string& path, std::string& why)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        why = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, "r");
    if (!file) {
        why = std::strerror(errno);
        close(fd);
    }
    return file;
}

} // namespace

const char* TaskFilePath()
{
    return "/tmp/taskinfo.txt";
}

std::string ReadTaskText(const std::string& text, std::list<TaskInfo>& tasks, TaskFileStop* stop)
{
    return ReadTaskTextFromLine(text, 1, tasks, stop);
}

std::string ReadTaskTextFromLine(const std::string& text, LineNumber firstLine, std::list<TaskInfo>& tasks,
                                 TaskFileStop* stop)
{
    CharSource in(text, firstLine);
    return ReadTasks(in, tasks, stop);
}

std::string LoadTaskFile(const std::string& path, std::list<TaskInfo>& tasks, TaskFileStop* stop, bool* opened)
{
    if (opened)
        *opened = false;
    std::string why;
    FILE* file = OpenRegularFile(path, why);
    if (!file) {
        AfxMessageBox("The task file " + path + " could not be opened (" + why + "). No tasks are shown.",
                      AppTitle());
        return std::string();
    }
    if (opened)
        *opened = true;
    CharSource in(file);
    TaskFileStop localStop;
    if (!stop)
        stop = &localStop;
    errno = 0;
    std::string label = ReadTasks(in, tasks, stop);
    std::fclose(file);
    if (in.ReadError())
        AfxMessageBox("The task file " + path + " could not be read to its end (" + std::strerror(in.ReadError())
                          + "). Only the tasks read before the error are shown.",
                      AppTitle());
    if (stop->tooManyTasks)
        AfxMessageBox("The task file " + path + " holds more than " + std::to_string(MAX_TASK_COUNT)
                          + " tasks. Only the first " + std::to_string(MAX_TASK_COUNT) + " are used.",
                      AppTitle());
    return label;
}
