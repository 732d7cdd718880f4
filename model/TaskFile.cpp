// The task-file reader. It reproduces formatted input conversion by
// conversion: a number stops at the first character that cannot continue
// it, and the rest of that token is read by the next conversion (an
// identifier written 12.5 reads 12, and the name then reads .5). Splitting
// the file into tokens first would give other records.
#include "model/TaskFile.h"

#include "platform/PlatformUi.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reports the progress of a long reading to the platform UI. The first
// report begins a computation of its own, so that a short file shows
// nothing and the user interface can measure how long the reading has run.
class ReadingReports {
public:
    ReadingReports(const std::string& path, double total, int64_t step)
        : m_stage("Reading the task file " + path), m_total(total), m_step(step > 0 ? step : 1), m_next(m_step)
    {}

    // True when the user asked to stop the reading.
    bool Read(int64_t done)
    {
        if (done < m_next)
            return false;
        m_next = done + m_step;
        if (!m_scope)
            m_scope = std::make_unique<ComputationScope>();
        // A file that grows while it is read may pass the size told at first.
        return PlatformUi().ReadingProgress(m_stage, std::min(static_cast<double>(done), m_total), m_total);
    }

    // The reading is over; the message boxes that follow do not belong to it.
    void Finish() { m_scope.reset(); }

private:
    std::string m_stage;
    double m_total;
    int64_t m_step;
    int64_t m_next;
    std::unique_ptr<ComputationScope> m_scope;
};

// A character source with one character of push-back, over a file or over
// text in memory, that counts lines for the report of where reading stopped.
// A file is read in blocks of its own (a character at a time through stdio
// costs several times as much) and no further than its byte limit.
class CharSource {
public:
    CharSource(int fd, int64_t maxBytes, ReadingReports* progress)
        : m_fd(fd), m_maxBytes(maxBytes), m_progress(progress), m_buffer(BLOCK)
    {}
    CharSource(const std::string& text, LineNumber firstLine) : m_text(&text), m_line(firstLine) {}

    int Get()
    {
        int c;
        if (m_fd >= 0) {
            c = m_at < m_end || Refill() ? m_buffer[m_at++] : EOF;
        } else {
            c = m_pos < m_text->size() ? static_cast<unsigned char>((*m_text)[m_pos]) : EOF;
            ++m_pos;
        }
        if (c == '\n')
            ++m_line;
        return c;
    }

    // Only the character just read is ever put back, so it is still in the block.
    void Unget(int c)
    {
        if (c == EOF)
            return;
        if (c == '\n')
            --m_line;
        if (m_fd >= 0)
            --m_at;
        else
            --m_pos;
    }

    // Reads past the characters for which keep is true, counting lines as
    // Get does; a block at a time, since a run of white space or the rest of
    // a cut token may fill a gigabyte.
    template <class Keep>
    void SkipWhile(Keep keep)
    {
        // Locals throughout: the bytes are of character type and may alias
        // every member, which would be stored and loaded again at each byte.
        LineNumber lines = 0;
        if (m_fd < 0) {
            const char* const text = m_text->data();
            size_t pos = m_pos;
            const size_t size = m_text->size();
            for (; pos < size && keep(static_cast<unsigned char>(text[pos])); ++pos)
                lines += text[pos] == '\n';
            m_pos = pos;
            m_line += lines;
            return;
        }
        do {
            const unsigned char* const block = m_buffer.data();
            size_t at = m_at;
            const size_t end = m_end;
            for (; at < end && keep(block[at]); ++at)
                lines += block[at] == '\n';
            m_at = at;
            if (at < end)
                break;
        } while (Refill());
        m_line += lines;
    }

    LineNumber Line() const { return m_line; }
    // The error number of a failed read, 0 when none failed.
    int ReadError() const { return m_readError; }
    // The file holds more than its byte limit.
    bool TooLarge() const { return m_tooLarge; }
    // The user stopped the reading.
    bool Cancelled() const { return m_cancelled; }

private:
    static constexpr size_t BLOCK = 64 * 1024;

    // The next block; false at the end of the input, which a failed read, the
    // byte limit and a cancelled reading all make, as the end of the file.
    bool Refill()
    {
        m_before += static_cast<int64_t>(m_end);
        m_at = m_end = 0;
        if (m_ended)
            return false;
        if (m_before >= m_maxBytes) {
            // Any byte beyond the limit shows that the file is too large. Some
            // files of /proc answer only reads of whole 8-byte entries.
            unsigned char probe[64];
            m_tooLarge = ReadSome(probe, sizeof probe) > 0;
            m_ended = true;
            return false;
        }
        const size_t want = static_cast<size_t>(std::min<int64_t>(BLOCK, m_maxBytes - m_before));
        const ssize_t n = ReadSome(m_buffer.data(), want);
        if (n <= 0) {
            m_ended = true;
            return false;
        }
        if (m_progress && m_progress->Read(m_before + n)) {
            m_cancelled = true;
            m_ended = true;
            return false;
        }
        m_end = static_cast<size_t>(n);
        return true;
    }

    ssize_t ReadSome(unsigned char* into, size_t size)
    {
        ssize_t n;
        do {
            n = read(m_fd, into, size);
        } while (n < 0 && errno == EINTR);
        // A failed read ends the input like the end of the file; keep its
        // cause so the user can be told.
        if (n < 0 && !m_readError)
            m_readError = errno ? errno : EIO;
        return n;
    }

    int m_fd = -1;
    int64_t m_maxBytes = 0;
    ReadingReports* m_progress = nullptr;
    std::vector<unsigned char> m_buffer;
    size_t m_at = 0;      // next character in the block
    size_t m_end = 0;     // characters in the block
    int64_t m_before = 0; // bytes of the file before the block
    bool m_ended = false;
    bool m_tooLarge = false;
    bool m_cancelled = false;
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
    in.SkipWhile(IsWhite);
    const int c = in.Get();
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
    while ((c = in.Get()) != EOF && !IsWhite(c)) {
        if (out.size() < static_cast<size_t>(MAX_TOKEN_LENGTH)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // A UTF-8 name is cut between characters, never inside one.
        out.resize(Utf8SafeCut(out.data(), out.size(), static_cast<unsigned char>(c)));
        in.SkipWhile([](int k) { return !IsWhite(k); });
        c = in.Get();
        break;
    }
    in.Unget(c);
    return Conversion::Ok;
}

// "%d": optional sign, decimal digits. A value outside 32 bits does not
// convert. The leading zeros are left out as they are read, and an eleventh
// significant digit already puts the value outside 32 bits, so a run of any
// length is held in a dozen bytes and converts as the whole run would.
Conversion ReadInt(CharSource& in, int& out)
{
    if (!SkipWhite(in))
        return Conversion::EndOfInput;
    constexpr size_t MOST_DIGITS = 10; // of a 32-bit value
    std::string run;
    int c = in.Get();
    if (c == '+' || c == '-') {
        run.push_back(static_cast<char>(c));
        c = in.Get();
    }
    const size_t signLength = run.size();
    size_t digits = 0;
    for (; IsDigit(c); c = in.Get(), ++digits)
        if ((c != '0' || run.size() > signLength) && run.size() <= signLength + MOST_DIGITS)
            run.push_back(static_cast<char>(c));
    in.Unget(c);
    if (digits == 0 || run.size() > signLength + MOST_DIGITS)
        return Conversion::NoMatch;
    if (run.size() == signLength)
        run.push_back('0');
    errno = 0;
    const long long v = std::strtoll(run.c_str(), nullptr, 10);
    if (errno == ERANGE || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return Conversion::NoMatch;
    out = static_cast<int>(v);
    return Conversion::Ok;
}

// The text of a decimal number as it is read. Up to TOKEN_READ_LIMIT
// characters it is kept as it stands and converted by strtod, as always. A
// longer run is held in a compact form with the same value: its significant
// digits up to KEPT_DIGITS, whether any digit after those is not zero, and
// the power of ten they stand at. Every double and every point halfway
// between two of them has at most 767 significant digits, so a number that
// agrees with the whole run in the first KEPT_DIGITS digits and lies on the
// same side of every later one rounds to the same double.
class DecimalRun {
public:
    void Sign(int c)
    {
        Keep(c);
        m_negative = c == '-';
    }
    void IntegerDigit(int c)
    {
        Keep(c);
        if (m_digits.empty() && c == '0')
            return;
        if (m_digits.size() < KEPT_DIGITS) {
            m_digits.push_back(static_cast<char>(c));
        } else {
            ++m_scale;
            m_sticky |= c != '0';
        }
    }
    void Point() { Keep('.'); }
    void FractionDigit(int c)
    {
        Keep(c);
        if (m_digits.empty() && c == '0') {
            --m_scale;
        } else if (m_digits.size() < KEPT_DIGITS) {
            m_digits.push_back(static_cast<char>(c));
            --m_scale;
        } else {
            m_sticky |= c != '0';
        }
    }
    void ExponentMark(int c) { Keep(c); }
    void ExponentSign(int c)
    {
        Keep(c);
        m_exponentNegative = c == '-';
    }
    void ExponentDigit(int c)
    {
        Keep(c);
        // Far past any exponent that still gives a finite, non-zero value.
        if (m_exponent < EXPONENT_CAP)
            m_exponent = m_exponent * 10 + (c - '0');
    }

    double Value() const
    {
        if (!m_long)
            return std::strtod(m_text.c_str(), nullptr);
        std::string compact = m_negative ? "-" : "";
        if (m_digits.empty())
            return std::strtod((compact + "0").c_str(), nullptr); // zero keeps its sign
        compact += m_digits;
        int64_t power = m_scale + (m_exponentNegative ? -m_exponent : m_exponent);
        if (m_sticky) {
            compact.push_back('1');
            --power;
        }
        // At most KEPT_DIGITS + 1 digits: beyond these powers the value is
        // infinite or zero whatever the digits are.
        power = std::max<int64_t>(-POWER_CAP, std::min<int64_t>(POWER_CAP, power));
        compact += "e" + std::to_string(power);
        return std::strtod(compact.c_str(), nullptr);
    }

private:
    static constexpr size_t KEPT_DIGITS = 800;
    static constexpr int64_t EXPONENT_CAP = int64_t(1) << 50;
    static constexpr int64_t POWER_CAP = 100000;

    void Keep(int c)
    {
        if (m_long)
            return;
        if (m_text.size() < TOKEN_READ_LIMIT) {
            m_text.push_back(static_cast<char>(c));
        } else {
            m_long = true;
            std::string().swap(m_text);
        }
    }

    std::string m_text;
    bool m_long = false;
    bool m_negative = false;
    std::string m_digits;  // significant digits, leading zeros left out
    int64_t m_scale = 0;   // the value is m_digits times ten to this, before the exponent
    bool m_sticky = false; // a digit not kept is not zero
    bool m_exponentNegative = false;
    int64_t m_exponent = 0;
};

// "%lf": the longest run that could still begin a decimal number (sign,
// digits, point, digits, exponent). "inf", "nan" and hexadecimal forms are
// not decimal numbers; a run that is not a whole number ("1e", "-", ".")
// and a value that overflows to infinity do not convert.
Conversion ReadDouble(CharSource& in, double& out)
{
    if (!SkipWhite(in))
        return Conversion::EndOfInput;
    DecimalRun run;
    int c = in.Get();
    if (c == '+' || c == '-') {
        run.Sign(c);
        c = in.Get();
    }
    size_t mantissaDigits = 0;
    for (; IsDigit(c); c = in.Get(), ++mantissaDigits)
        run.IntegerDigit(c);
    if (c == '.') {
        run.Point();
        c = in.Get();
        for (; IsDigit(c); c = in.Get(), ++mantissaDigits)
            run.FractionDigit(c);
    }
    bool exponentComplete = true;
    if (mantissaDigits > 0 && (c == 'e' || c == 'E')) {
        run.ExponentMark(c);
        c = in.Get();
        if (c == '+' || c == '-') {
            run.ExponentSign(c);
            c = in.Get();
        }
        size_t exponentDigits = 0;
        for (; IsDigit(c); c = in.Get(), ++exponentDigits)
            run.ExponentDigit(c);
        exponentComplete = exponentDigits > 0;
    }
    in.Unget(c);
    if (mantissaDigits == 0 || !exponentComplete)
        return Conversion::NoMatch;
    const double v = run.Value();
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
                // What the field met instead; the reading ends here anyway.
                if (result == Conversion::NoMatch && ReadString(in, stop->text) == Conversion::Ok)
                    stop->text.resize(Utf8SafeCut(stop->text.data(), std::min<size_t>(stop->text.size(), 40),
                                                  stop->text.size() > 40 ? stop->text[40] : ' '));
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

// Opens path for reading when it is a regular file and returns its file
// descriptor, or -1. A directory, a pipe or a device is refused without
// reading from it: opening a pipe would wait for a writer, and a device such
// as /dev/zero never ends. why says what failed; size is the size the system
// tells (0 for many files of /proc, whatever they hold).
int OpenRegularFile(const std::string& path, std::string& why, int64_t& size)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        why = std::strerror(errno);
        close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size = static_cast<int64_t>(info.st_size);
    return fd;
}

// A byte count as the user reads it: in the largest binary unit that divides
// it, with the exact number of bytes.
std::string SizeText(int64_t bytes)
{
    static const char* const UNITS[] = {"GiB", "MiB", "KiB"};
    for (int i = 0; i < 3; ++i) {
        const int64_t unit = int64_t(1) << (10 * (3 - i));
        if (bytes >= unit && bytes % unit == 0)
            return std::to_string(bytes / unit) + " " + UNITS[i] + " (" + std::to_string(bytes) + " bytes)";
    }
    return std::to_string(bytes) + " bytes";
}

} // namespace

const char* TaskFilePath()
{
    return "/tmp/taskinfo.txt";
}

std::string TaskFileTooLargeText(const std::string& path, int64_t maxBytes)
{
    return "The task file " + path + " holds more than " + SizeText(maxBytes)
        + ", the most a task file may hold. No tasks are shown.";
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

std::string LoadTaskFile(const std::string& path, std::list<TaskInfo>& tasks, TaskFileStop* stop, bool* opened,
                         const TaskFileLimits& limits)
{
    if (opened)
        *opened = false;
    std::string why;
    int64_t size = 0;
    const int fd = OpenRegularFile(path, why, size);
    if (fd < 0) {
        AfxMessageBox("The task file " + path + " could not be opened (" + why + "). No tasks are shown.",
                      AppTitle());
        return std::string();
    }
    if (opened)
        *opened = true;
    TaskFileStop localStop;
    if (!stop)
        stop = &localStop;
    // A file that says it is too large is refused before a byte is read.
    if (size > limits.maxBytes) {
        close(fd);
        stop->tooLarge = true;
        AfxMessageBox(TaskFileTooLargeText(path, limits.maxBytes), AppTitle());
        return std::string();
    }
    ReadingReports progress(path, static_cast<double>(size > 0 ? size : limits.maxBytes), limits.progressStep);
    CharSource in(fd, limits.maxBytes, &progress);
    std::list<TaskInfo> read;
    std::string label = ReadTasks(in, read, stop);
    close(fd);
    progress.Finish();
    if (in.TooLarge() || in.Cancelled()) {
        // What was read of such a file is not what the file holds.
        *stop = TaskFileStop();
        stop->tooLarge = in.TooLarge();
        stop->cancelled = in.Cancelled();
        if (in.TooLarge())
            AfxMessageBox(TaskFileTooLargeText(path, limits.maxBytes), AppTitle());
        return std::string();
    }
    tasks.splice(tasks.end(), read);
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

bool ConvertTaskField(TaskField field, const std::string& text, TaskInfo& record, std::string* why)
{
    auto refuse = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const bool hasWhite = std::any_of(text.begin(), text.end(), [](char c) { return IsWhite(c); });
    if (text.empty() || hasWhite)
        return refuse(field == TaskField::Name ? "a name needs one word: no spaces, not empty"
                                               : "a value needs one word: no spaces, not empty");
    CharSource in(text, 1);
    Conversion result = Conversion::NoMatch;
    switch (field) {
    case TaskField::Name:
        if (text.size() > static_cast<size_t>(MAX_TOKEN_LENGTH))
            return refuse("a name holds at most " + std::to_string(MAX_TOKEN_LENGTH) + " bytes");
        record.name = text;
        return true;
    case TaskField::Id:
    case TaskField::Priority: {
        int value = 0;
        result = ReadInt(in, value);
        if (result != Conversion::Ok)
            return refuse("not a whole number from -2147483648 to 2147483647");
        if (in.Get() != EOF)
            return refuse("text after the whole number");
        (field == TaskField::Id ? record.id : record.priority) = value;
        return true;
    }
    case TaskField::Period:
    case TaskField::Deadline:
    case TaskField::Computation:
    case TaskField::Extra: {
        double value = 0.0;
        result = ReadDouble(in, value);
        if (result != Conversion::Ok)
            return refuse("not a decimal number (a point, not a comma; finite)");
        if (in.Get() != EOF)
            return refuse("text after the number");
        double* const target[] = {&record.period, &record.deadline, &record.computation, &record.extra};
        *target[static_cast<int>(field) - static_cast<int>(TaskField::Period)] = value;
        return true;
    }
    }
    return refuse("no such field");
}
