// The TOML task-set file, read with toml++: the richer model (TaskModel.h)
// with processors, shared resources, offsets, jitter and critical sections.
// The whitespace task file (TaskFile.h) stays as it is; this reader runs only
// for files whose name ends in ".toml".
//
//   policy = "rate-monotonic"          # or "deadline-monotonic", "priority", "optimal"
//   [[processor]]  name = "CPU0"       # default: one processor named CPU0
//   [[resource]]   name = "bus"
//   [[task]]       name = "Sensor"  period = 5  computation = 1
//                  deadline, priority, offset, jitter, blocking, processor,
//                  sections = [{ resource = "bus", length = 0.3, at = 0.5 }]
//
// Every key not listed is an error, and so is every value of the wrong kind
// or out of range: nothing is dropped or defaulted silently.
#pragma once

#include "model/TaskModel.h"

#include <string>

// Whether the path names a TOML task file: its name ends in ".toml".
bool IsTomlTaskFileName(const std::string& path);

// Reads TOML text; `fileName` is the name the messages give. On an error the
// model is left as it was and `error` holds one line: "FILE:LINE: key 'KEY':
// expected WHAT" (or the parser's own description of a syntax error, after
// "FILE:LINE: ").
bool ReadTomlTaskText(const std::string& text, const std::string& fileName, TaskModel& model, std::string& error);

// Reads the file at path; a file that cannot be read gives "FILE: cannot be
// read: REASON".
bool LoadTomlTaskFile(const std::string& path, TaskModel& model, std::string& error);
