// The task file: the processor label followed by task records, read with the
// semantics of formatted input ("%s", then "%d %s %lf %lf %lf %lf %d" per
// record). Line breaks carry no meaning; a record that does not convert
// completely ends the reading.
#pragma once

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

// A line of the task file, counted from 1.
using LineNumber = int64_t;

// Where and why reading stopped before the end of the file.
struct TaskFileStop {
    bool stoppedEarly = false; // a record did not convert completely
    LineNumber line = 0;       // 1-based line of the field that failed
    int field = 0;             // 1 to 7: the field of the record that failed
    std::string reason;        // e.g. "end of file", "not a number"
    bool tooManyTasks = false; // MAX_TASK_COUNT records were read and more follow
};

// Reads the task file at path into tasks (appended in file order) and
// returns the processor label. When the file cannot be opened (missing,
// unreadable, a directory) the user is told with a message box naming the
// path, and the label and the list stay empty. *opened tells which. When
// more than MAX_TASK_COUNT records follow the label, a message box names the
// path and the limit, and the first MAX_TASK_COUNT records are kept. A read
// that fails part way ends the reading like the end of the file, and a
// message box names the path and the error.
std::string LoadTaskFile(const std::string& path, std::list<TaskInfo>& tasks, TaskFileStop* stop = nullptr,
                         bool* opened = nullptr);

// Reads task records from text already in memory (no message boxes); the
// same reader as LoadTaskFile.
std::string ReadTaskText(const std::string& text, std::list<TaskInfo>& tasks, TaskFileStop* stop = nullptr);

// The same reader with its line counter starting at firstLine instead of 1,
// as if that many lines came before the text: a test can show where reading
// stops in a file of billions of lines without writing one.
std::string ReadTaskTextFromLine(const std::string& text, LineNumber firstLine, std::list<TaskInfo>& tasks,
                                 TaskFileStop* stop = nullptr);
