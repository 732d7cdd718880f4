// Edits of task records given as text, NAME.FIELD=VALUE, as a script sweeps
// a parameter: the value is converted as the task-file reader converts that
// field, and every record of that name takes it.
#pragma once

#include "model/TaskFile.h"

#include <list>
#include <string>

// One edit: the records named task get value in field.
struct TaskEdit {
    std::string task;
    std::string field; // id, name, period, deadline, computation, extra, priority or start
    std::string value;
};

// The field names an edit may give, in record order, start last.
const char* const* TaskEditFieldNames();

// Splits text at the '=' that follows ".FIELD" for a known field, so that a
// task name may itself hold '.' and '='; false with why when there is none.
bool ParseTaskEdit(const std::string& text, TaskEdit& edit, std::string* why = nullptr);

// Applies edit to every record named edit.task. The start offset, which is
// no field of the file, converts as a number does. False with why, and the
// records unchanged, when no record has that name or the value does not
// convert.
bool ApplyTaskEdit(std::list<TaskInfo>& tasks, const TaskEdit& edit, std::string* why = nullptr);
