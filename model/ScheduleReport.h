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
    // Of the demand the schedule gives: computations below 1e-6 count as
    // 1e-6, tasks whose period is below the smallest usable one take no part.
    double totalUtilisation = 0.0;
    int missedTotal = 0;
};

// The analysis's three outcomes, counted apart, and the causes of the unknown.
struct AnalysisCounts {
    int schedulable = 0;
    int notSchedulable = 0;
    int unknown = 0;
    int budget = 0; // unknown because the work budget ran out
    int cancelled = 0;
    int overflow = 0;
    int parameters = 0;
};
AnalysisCounts CountAnalysis(const ScheduleReport& report);

// The summary line of the analysis: "every task meets its deadline", or the
// outcomes counted apart with the causes of the unknown ones.
std::string AnalysisSentence(const ScheduleReport& report);

// Why the utilisation bounds of rate-monotonic priorities say nothing of this
// set: they hold for implicit deadlines, priorities in rate-monotonic order
// and every task taking part. Empty when they apply.
std::string WhyBoundsDoNotApply(const ScheduleReport& report);

// "budget", "overflow", "parameters", "cancelled" or "" for a known outcome.
const char* UnknownCauseText(const RtaResult& result);

// Builds the report of the channels in priority order. When the processor was
// not scheduled, the chart counts stay 0 and only the analysis is filled in.
ScheduleReport BuildScheduleReport(const std::vector<const CTaskChannel*>& channels, double horizon, bool scheduled);

// The same in two steps, for a watcher that runs the analysis on another
// thread: the tasks the analysis takes, then the report with its results
// (one a channel, in the same order).
std::vector<RtaTask> AnalysisTasks(const std::vector<const CTaskChannel*>& channels);
ScheduleReport BuildScheduleReport(const std::vector<const CTaskChannel*>& channels, double horizon, bool scheduled,
                                   const std::vector<RtaResult>& analysis);

// "yes", "no" or "unknown": the analysed worst case against the deadline.
const char* SchedulableText(const TaskReportRow& row);

// True when the analysed worst case is within the deadline (with the model's tolerance).
bool IsSchedulable(const TaskReportRow& row);

// Plain sentences where the chart and the analysis tell different stories.
std::vector<std::string> ReportDisagreements(const ScheduleReport& report);
