// A listener to a computation in progress. The schedule passes tell it at
// every job they finish; it is cheap when nobody listens (the passes hold a
// null pointer) and cheap when somebody does: only every JobsPerReport()
// jobs does it call Report, where the listener may look at the clock, count
// the events done and let the user see them. Jobs differ in cost by orders
// of magnitude, so the listener may change how many jobs make a report.
#pragma once

class ScheduleProgress {
public:
    // Jobs between two reports at first: few enough that a report comes
    // every few milliseconds even on the largest sets, many enough that the
    // virtual call is not seen in the passes' time.
    static constexpr int JOBS_PER_REPORT = 64;

    virtual ~ScheduleProgress() = default;

    void JobDone()
    {
        if (--m_jobsToReport <= 0) {
            m_jobsToReport = m_jobsPerReport;
            Report();
        }
    }

    int JobsPerReport() const { return m_jobsPerReport; }
    // From the next report on; at least 1.
    void SetJobsPerReport(int jobs) { m_jobsPerReport = jobs < 1 ? 1 : jobs; }

protected:
    virtual void Report() = 0;

private:
    int m_jobsPerReport = JOBS_PER_REPORT;
    int m_jobsToReport = JOBS_PER_REPORT;
};
