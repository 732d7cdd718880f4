// Edits of task records named in text. The conversion of each value is the
// reader's own (ConvertTaskField), so an edit takes exactly what a task file
// holding that value would give.
#include "model/TaskEdits.h"

#include <cstring>

namespace {

const char* const FIELD_NAMES[] = {"id",    "name",     "period", "deadline", "computation",
                                   "extra", "priority", "start",  nullptr};

bool IsFieldName(const std::string& name)
{
    for (const char* const* f = FIELD_NAMES; *f; ++f)
        if (name == *f)
            return true;
    return false;
}

bool Refuse(std::string* why, const std::string& reason)
{
    if (why)
        *why = reason;
    return false;
}

// Converts value into record's field; start is read as the numbers are.
bool ConvertNamedField(const std::string& field, const std::string& value, TaskInfo& record, std::string* why)
{
    if (field == "start") {
        TaskInfo scratch;
        if (!ConvertTaskField(TaskField::Period, value, scratch, why))
            return false;
        record.start = scratch.period;
        return true;
    }
    for (int i = 0; FIELD_NAMES[i + 1]; ++i)
        if (field == FIELD_NAMES[i])
            return ConvertTaskField(static_cast<TaskField>(i + 1), value, record, why);
    return Refuse(why, "unknown field '" + field + "'");
}

} // namespace

const char* const* TaskEditFieldNames()
{
    return FIELD_NAMES;
}

bool ParseTaskEdit(const std::string& text, TaskEdit& edit, std::string* why)
{
    for (size_t eq = text.find('='); eq != std::string::npos; eq = text.find('=', eq + 1)) {
        const size_t dot = text.rfind('.', eq);
        if (dot == std::string::npos || dot == 0)
            continue;
        const std::string field = text.substr(dot + 1, eq - dot - 1);
        if (!IsFieldName(field))
            continue;
        edit.task = text.substr(0, dot);
        edit.field = field;
        edit.value = text.substr(eq + 1);
        return true;
    }
    return Refuse(why,
                  "'" + text
                      + "' is not NAME.FIELD=VALUE with FIELD one of id, name, period, deadline, computation, "
                        "extra, priority, start");
}

bool ApplyTaskEdit(std::list<TaskInfo>& tasks, const TaskEdit& edit, std::string* why)
{
    bool found = false;
    for (const TaskInfo& t : tasks)
        found = found || t.name == edit.task;
    if (!found)
        return Refuse(why, "no task is named '" + edit.task + "'");
    TaskInfo converted;
    std::string reason;
    if (!ConvertNamedField(edit.field, edit.value, converted, &reason))
        return Refuse(why, edit.task + "." + edit.field + "=" + edit.value + ": " + reason);
    for (TaskInfo& t : tasks) {
        if (t.name != edit.task)
            continue;
        ConvertNamedField(edit.field, edit.value, t, nullptr);
    }
    return true;
}
