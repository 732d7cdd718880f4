#include "model/JobDetails.h"

#include "model/DeadlineMarks.h"
#include "model/EventTimes.h"
#include "model/TimeText.h"

#include <cmath>
#include <vector>

JobDetails DescribeJobAt(const CTaskChannel& channel, double time, double horizon)
{
    JobDetails d;
    const std::vector<double> releases = EventTimesWithin(channel, RELEASE, horizon);
    for (size_t k = 0; k < releases.size() && releases[k] <= time; ++k)
        d.job = static_cast<int>(k);
    if (d.job < 0)
        return d;
    const size_t k = static_cast<size_t>(d.job);
    d.release = releases[k];
    // Not the START event, which stands at the release (shifted by the task's
    // start offset): the user asks when the job first had the processor.
    const std::vector<double>& firstRuns = channel.JobFirstRuns();
    d.started = k < firstRuns.size() && !std::isnan(firstRuns[k]);
    d.start = d.started ? firstRuns[k] : 0.0;
    const std::vector<double>& completions = channel.JobCompletions();
    d.completed = k < completions.size() && !std::isnan(completions[k]);
    d.completion = d.completed ? completions[k] : 0.0;
    d.deadline = d.release + channel.m_deadline;

    // The chart's verdict on the deadline of this job, where it draws one.
    const std::vector<DeadlineVerdict> verdicts = JudgeDeadlines(channel, horizon);
    if (k < verdicts.size())
        d.deadlineMissed = verdicts[k].mark == DeadlineMark::Missed;
    else
        d.deadlineMissed = !d.completed || d.completion > d.deadline + TIME_TOLERANCE;

    // Stretches in which higher tasks run, one after the other without a
    // gap counting as one, that begin from the release to the completion.
    const double end = d.completed ? d.completion : INFINITY;
    int depth = 0;
    double freedAt = -INFINITY; // when the last stretch ended
    bool lastCounted = false;   // whether that stretch was one of the job's
    for (int e = 0; e < channel.GetEventCount(); ++e) {
        const TaskEvent& event = channel.GetEvent(e);
        if (event.kind == PREEMPTED) {
            if (depth == 0 && !(lastCounted && event.time == freedAt)) {
                lastCounted = event.time >= d.release && event.time < end;
                d.preemptions += lastCounted ? 1 : 0;
            }
            ++depth;
        } else if (event.kind == RESUME && depth > 0) {
            if (--depth == 0)
                freedAt = event.time;
        }
    }
    return d;
}

std::string JobDetailsText(const CTaskChannel& channel, const JobDetails& job, double horizon)
{
    const char* name = channel.m_name.GetString() ? channel.m_name.GetString() : "";
    std::string text = std::string(name) + ", job " + std::to_string(job.job + 1) + "\n";
    text += "release " + TimeText(job.release);
    if (!job.started)
        text += ", start: unknown\n";
    else if (job.start <= horizon)
        text += ", start " + TimeText(job.start) + "\n";
    else
        text += ", start: not within the horizon\n";
    if (job.completed && job.completion <= horizon)
        text += "completion " + TimeText(job.completion) + ", response "
            + TimeDifferenceText(job.completion, job.release) + "\n";
    else
        text += "completion: not within the horizon\n";
    text += "deadline " + TimeText(job.deadline) + ": " + (job.deadlineMissed ? "missed" : "met") + "\n";
    text += "preemptions: " + std::to_string(job.preemptions);
    return text;
}
