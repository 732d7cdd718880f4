// The trace check in chronalis-export --report --trace: a section of the
// text, the table of measured jobs in csv, a "trace" object in json.
#pragma once

#include "model/ScheduleReport.h"
#include "model/TraceCheck.h"

#include <QJsonObject>

#include <cstdio>

// The text section: each task's measured responses and executions against
// the analysis, every job that breaks the model, and the notes.
void PrintTraceText(FILE* out, const ScheduleReport& report, const TraceCheck& check);

// The summary's line of the text report.
void PrintTraceSummaryLine(FILE* out, const TraceCheck& check);

// One line a measured job, every number with "%.17g".
void PrintTraceCsv(FILE* out, const ScheduleReport& report, const TraceCheck& check);

// The "trace" object of the json report: tasks, jobs, violations and notes.
QJsonObject TraceCheckJson(const ScheduleReport& report, const TraceCheck& check);
