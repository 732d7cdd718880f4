// Per-task report of a scheduled processor: what the chart shows of each
// channel (jobs, completions, missed deadlines, best and worst response)
// beside the response-time analysis of the same task set. Qt-free.
#pragma once

#include "model/ResponseTimeAnalysis.h"
#include "model/TaskChannel.h"

#include <string>
#include <vector>

struct TaskReportRow {
    int rank = 0; // channel index, 0 highest
    std::string name;
    double period = 0.0;
    double deadline = 0.0; // as stored: 0 was replaced by the period
    double computation = 0.0;
    int priority = 0;
    double utilisation = 0.0; // computation / period
    int jobs = 0;             // RELEASE events the chart shows
    int completed = 0;        // jobs the completion pass gave a completion
    int missed = 0;           // deadlines the chart marks as missed
    bool hasResponse = false;
    double bestResponse = 0.0;
    double worstResponse = 0.0;
    int worstJob = -1; // index of the completed job with the worst response
    double worstJobRelease = 0.0;
    double worstJobCompletion = 0.0;
    RtaResult analysis;
    // The chart's job that is the analysis's worst job q of the busy period
    // (the q-th release): whether the chart holds it, and its completion
    // there, NaN where the completion pass gave it none.
    bool analysedJobInChart = false;
    double analysedJobCompletion = 0.0;
    // Jobs released within the horizon whose completion lies beyond it.
    int completedPastHorizon = 0;
    double firstCompletionPastHorizon = 0.0;
};

struct ScheduleReport {
    std::vector<TaskReportRow> rows;
    double horizon = 0.0;
    bool scheduled = false;
    double totalUtilisation = 0.0;
    int missedTotal = 0;
};

// Builds the report of the channels in priority order. When the processor was
// not scheduled, the chart counts stay 0 and only the analysis is filled in.
ScheduleReport BuildScheduleReport(const std::vector<const CTaskChannel*>& channels, double horizon, bool scheduled);

// "yes", "no" or "unknown": the analysed worst case against the deadline.
const char* SchedulableText(const TaskReportRow& row);

// True when the analysed worst case is within the deadline (with the model's tolerance).
bool IsSchedulable(const TaskReportRow& row);

// Plain sentences where the chart and the analysis tell different stories.
std::vector<std::string> ReportDisagreements(const ScheduleReport& report);
