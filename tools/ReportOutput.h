// The schedule report of chronalis-export --report, as text, CSV or JSON.
#pragma once

#include "model/Margins.h"
#include "model/ScheduleReport.h"

#include <cstdio>
#include <string>

enum class ReportFormat { Text, Csv, Json };

// "text", "csv" or "json"; false for anything else.
bool ParseReportFormat(const std::string& name, ReportFormat& format);

// With margins (their rows in the report's order), each format adds them:
// a table after the text summary, columns at the end of each csv line,
// fields in the json.
void PrintReport(FILE* out, const ScheduleReport& report, ReportFormat format, const SetMargins* margins = nullptr);

// The margins of the report's task set; false (and none) past MAX_MARGIN_TASKS.
constexpr int MAX_MARGIN_TASKS = 500;
bool MarginsOfReport(const ScheduleReport& report, SetMargins& margins);

class CScheduleChart;
// The report of the chart's default processor, as the chart shows it.
ScheduleReport ReportOfChart(const CScheduleChart& chart, bool scheduled);
