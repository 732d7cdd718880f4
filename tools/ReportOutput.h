// The schedule report of chronalis-export --report, as text, CSV or JSON.
#pragma once

#include "model/BusyPeriodJobs.h"
#include "model/Margins.h"
#include "model/ScheduleReport.h"
#include "model/TraceCheck.h"

#include <cstdio>
#include <string>

enum class ReportFormat { Text, Csv, Json };

// "text", "csv" or "json"; false for anything else.
bool ParseReportFormat(const std::string& name, ReportFormat& format);

// With margins (their rows in the report's order), each format adds them:
// a table after the text summary, columns at the end of each csv line,
// fields in the json. With jobs, the text ends with their table, the json
// has them in "busy_period_jobs", and the csv is their table instead of the
// tasks' (one table a file, for scripts). With trace, the text counts its
// violations in the summary and ends with its section, the json has it in
// "trace", and the csv is the table of its measured jobs.
void PrintReport(FILE* out, const ScheduleReport& report, ReportFormat format, const SetMargins* margins = nullptr,
                 const BusyPeriodJobList* jobs = nullptr, const TraceCheck* trace = nullptr);

// The margins of the report's task set; false (and none) past MAX_MARGIN_TASKS.
bool MarginsOfReport(const ScheduleReport& report, SetMargins& margins);

class CScheduleChart;
// The channels of the chart's default processor in priority order, and their
// report as the chart shows it.
std::vector<const CTaskChannel*> ChannelsOfChart(const CScheduleChart& chart);
ScheduleReport ReportOfChart(const CScheduleChart& chart, bool scheduled);
