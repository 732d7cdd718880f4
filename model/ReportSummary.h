// The summary under the report's table, as lines of text: the total
// utilisation, the two utilisation bounds and whether they decide anything,
// the analysis's outcome and the chart's missed deadlines. The text report
// and the report window print the same lines. Qt-free.
#pragma once

#include "model/ScheduleReport.h"

#include <string>
#include <vector>

std::vector<std::string> ReportSummaryLines(const ScheduleReport& report);
