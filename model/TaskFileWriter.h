// Writes task records back in the task file's own format: the processor
// label on the first line, then one record per line, so that the reader
// gives the same label and records again, bit for bit.
#pragma once

#include "model/TaskFile.h"

#include <list>
#include <string>

// The shortest decimal text that the reader converts back to the same double
// ("0.1", "1e+300", "-0").
std::string ShortestNumberText(double value);

// Why the label and records could not be written so that they read back the
// same (a label or name that is empty, holds white space or is longer than
// the reader keeps; a number that is not finite); empty when they can.
std::string WhyNotWritable(const std::string& label, const std::list<TaskInfo>& tasks);

// The text of a task file holding label and tasks. The start offset is no
// field of the file and is not written. Check WhyNotWritable first: text
// written from records it refuses does not read back the same.
std::string TaskFileText(const std::string& label, const std::list<TaskInfo>& tasks);
