// The task file: the processor label followed by task records, read with the
// semantics of formatted input ("%s", then "%d %s %lf %lf %lf %lf %d" per
// record). Line breaks carry no meaning; a record that does not convert
// completely ends the reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

// One task record as the dialog keeps it.
struct TaskInfo {
    int id = 0;
    std::string name;
    double period = 0.0;
    double deadline = 0.0;
    double computation = 0.0;
    double extra = 0.0;
    int priority = 0;
    double start = 0.0; // never read from the file
};

// The fixed place of the task file.
const char* TaskFilePath();

// Longest label or name kept, in bytes; longer tokens are cut to this length
// (a few bytes less when the cut would split a UTF-8 character) and the rest
// of the token is skipped.
constexpr int MAX_TOKEN_LENGTH = 99;

// Most task records read from one file; reading stops before the next one.
// Every task becomes a channel with its own event list, and the priority
// sort is quadratic in their number, so a file of millions of records would
// exhaust memory and time before any schedule is computed. The event budget
// refuses any processor with more than a few thousand tasks that take part,
// so the limit loses nothing that could be scheduled.
constexpr int MAX_TASK_COUNT = 10000;

// Longest run of one token held in memory while it is read. A label or name
// keeps only MAX_TOKEN_LENGTH bytes anyway, and a longer number is held in a
// compact form that converts to the same value, so a token of gigabytes (a
// file of zero bytes, a number with millions of leading zeros) is read in
// this much room.
constexpr size_t TOKEN_READ_LIMIT = 4096;

// Most bytes one task file may hold. The largest file of any use, 10000
// records, is about a megabyte; a file beyond this is not a task file, and
// reading it (a sparse file of zeros, /proc/self/pagemap, whose size is not
// told in advance) would keep the user waiting for minutes.
constexpr int64_t MAX_TASK_FILE_BYTES = int64_t(1) << 30;

// The bounds of one reading of a task file; tests make them small.
struct TaskFileLimits {
    int64_t maxBytes = MAX_TASK_FILE_BYTES;
    // Bytes read between two reports to the platform UI's progress. A file
    // shorter than this is read without a computation of its own.
    int64_t progressStep = int64_t(1) << 20;
};

// A line of the task file, counted from 1.
using LineNumber = int64_t;

// Where and why reading stopped before the end of the file.
struct TaskFileStop {
    bool stoppedEarly = false; // a record did not convert completely
    LineNumber line = 0;       // 1-based line of the field that failed
    int field = 0;             // 1 to 7: the field of the record that failed
    std::string reason;        // e.g. "end of file", "not a number"
    std::string text;          // the start of the text that did not convert (at most 40 bytes)
    bool tooManyTasks = false; // MAX_TASK_COUNT records were read and more follow
    bool tooLarge = false;     // the file holds more than its byte limit: nothing is kept
    bool cancelled = false;    // the user stopped the reading: nothing is kept
};

// Reads the task file at path into tasks (appended in file order) and
// returns the processor label. When the file cannot be opened (missing,
// unreadable, a directory) the user is told with a message box naming the
// path, and the label and the list stay empty. *opened tells which. When
// more than MAX_TASK_COUNT records follow the label, a message box names the
// path and the limit, and the first MAX_TASK_COUNT records are kept. A read
// that fails part way ends the reading like the end of the file, and a
// message box names the path and the error. A file that holds more than
// limits.maxBytes is refused: its size is checked before reading, and the
// bytes are counted while reading for a file whose size the system does not
// tell; a message box names the path and the limit, and the label and the
// list stay empty. A long reading shows its progress through the platform UI
// (every limits.progressStep bytes); when the user cancels it, nothing is
// kept either.
std::string LoadTaskFile(const std::string& path, std::list<TaskInfo>& tasks, TaskFileStop* stop = nullptr,
                         bool* opened = nullptr, const TaskFileLimits& limits = TaskFileLimits());

// The message that refuses a task file larger than maxBytes.
std::string TaskFileTooLargeText(const std::string& path, int64_t maxBytes);

// Reads task records from text already in memory (no message boxes); the
// same reader as LoadTaskFile.
std::string ReadTaskText(const std::string& text, std::list<TaskInfo>& tasks, TaskFileStop* stop = nullptr);

// The same reader with its line counter starting at firstLine instead of 1,
// as if that many lines came before the text: a test can show where reading
// stops in a file of billions of lines without writing one.
std::string ReadTaskTextFromLine(const std::string& text, LineNumber firstLine, std::list<TaskInfo>& tasks,
                                 TaskFileStop* stop = nullptr);

// The fields of a record, numbered as the reader reads them.
enum class TaskField { Id = 1, Name, Period, Deadline, Computation, Extra, Priority };

// Converts text as the reader converts that field of a record into record;
// true when the whole of text is one value the reader would take. A value it
// would not take, or would take only in part (text after the number, a name
// it would cut), is refused with why: nothing an editor is given is dropped.
bool ConvertTaskField(TaskField field, const std::string& text, TaskInfo& record, std::string* why = nullptr);
