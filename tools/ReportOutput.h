// The schedule report of chronalis-export --report, as text, CSV or JSON.
#pragma once

#include "model/ScheduleReport.h"

#include <cstdio>
#include <string>

enum class ReportFormat { Text, Csv, Json };

// "text", "csv" or "json"; false for anything else.
bool ParseReportFormat(const std::string& name, ReportFormat& format);

void PrintReport(FILE* out, const ScheduleReport& report, ReportFormat format);

class CScheduleChart;
// The report of the chart's processor 0, as the chart shows it.
ScheduleReport ReportOfChart(const CScheduleChart& chart, bool scheduled);
