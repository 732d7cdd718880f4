// Chrome trace event JSON: what Perfetto's UI and many trace viewers open.
#pragma once

#include "model/Trace.h"

#include <string>

// The trace as Chrome trace event JSON, one event a line: a process of that
// name, a thread (track) per trace thread in their order with its name in
// thread_name metadata, an X slice per stretch, and instant events named
// "release", "complete" and after each mark's name. Times are given in the
// task file's unit (unitExponent as in TraceClock) and written as
// microseconds.
std::string ChromeTraceJson(const Trace& trace, const std::string& processName, int unitExponent = -6);
