#include "model/ScheduleTrace.h"

#include "model/DeadlineMarks.h"
#include "model/EventTimes.h"

#include <cmath>

Trace TraceOfSchedule(const std::vector<const CTaskChannel*>& channels, double horizon)
{
    Trace trace;
    std::vector<TimeInterval> buffer;
    for (const CTaskChannel* c : channels) {
        TraceThread& thread = trace.ThreadNamed(c->m_name.GetString() ? c->m_name.GetString() : "");
        const std::vector<double> releases = EventTimesWithin(*c, RELEASE, horizon);
        const std::vector<double>& completions = c->JobCompletions();
        double previousCompletion = NAN;
        for (size_t k = 0; k < releases.size(); ++k) {
            thread.releases.push_back(releases[k]);
            const double completion = k < completions.size() ? completions[k] : NAN;
            if (std::isnan(completion)) {
                previousCompletion = NAN;
                continue;
            }
            // The walk of the completion pass again, on the finished list:
            // its intervals end at the completion it gave the job.
            const int n =
                c->GetFreeTimeBound(JobReadyTime(releases[k], previousCompletion), c->m_computation, buffer);
            for (int i = 0; i < n; ++i)
                if (buffer[i].end > buffer[i].start)
                    thread.stretches.push_back(buffer[i]);
            thread.completions.push_back(completion);
            previousCompletion = completion;
        }
        for (const DeadlineVerdict& v : JudgeDeadlines(*c, horizon)) {
            thread.marks.push_back({v.time, "deadline"});
            if (v.mark == DeadlineMark::Missed)
                thread.marks.push_back({v.time, "miss"});
        }
    }
    return trace;
}
