// Saves task records as a task file without ever leaving half a file: the
// text goes to a temporary file in the same folder, which is renamed over
// the original only once every byte is written; the file's permissions stay.
#pragma once

#include "model/TaskFile.h"

#include <QString>

#include <list>
#include <string>

// Writes label and tasks to path in the task file's format. False, with why
// in *error, when the records cannot be written so that they read back the
// same, or the write failed; the file at path is then as it was.
bool SaveTaskFile(const QString& path, const std::string& label, const std::list<TaskInfo>& tasks,
                  QString* error = nullptr);
