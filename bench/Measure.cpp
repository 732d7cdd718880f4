/*
 * Times schedule computations and can run such a timing in a forked child, which sends five
 * numbers back through a pipe. The parent waits until they arrive or the limit passes, then
 * collects the child. The two schedule classes build their task sets in their constructors, so
 * their Run methods time the computation alone. They and BaselineInputFor start from AddWorkload,
 * which gives them the same tasks in period order.
 */
#include "Measure.h"

#include "model/Schedule.h"
#include "reference/LiteralSchedule.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A line "Key:   1234 kB" of /proc/self/status, in bytes.
double StatusBytes(const char* key)
{
    // Parsing starts one separator past the key; stod skips further blanks and stops before the
    // unit, so 1234 gives 1234 * 1024 = 1263616. A key without a line gives 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, std::strlen(key), key) == 0)
            return std::stod(line.substr(std::strlen(key) + 1)) * 1024.0;
    return 0.0;
}

// The process's own and system processor seconds so far.
void ProcessorSeconds(double& user, double& system)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    user = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) * 1e-6;
    system = double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) * 1e-6;
}

// Writing 5 to clear_refs makes Linux set VmHWM back to the current resident size; otherwise
// memory that malloc_trim just released would still count in the peak.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

// The child works on its own copy of memory, so the parent's objects don't see the results of the
// runs; tally therefore has to run in the child. A failed pipe or an incomplete answer leaves
// finished false and the figures zero.
ChildMeasurement MeasureInChild(const std::function<double()>& work, double minSeconds, double limitSeconds,
                                const std::function<double()>& tally)
{
    int fds[2];
    ChildMeasurement result;
    if (pipe(fds) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // Give back what the parent left free, so that the peak counts only
        // memory this run takes.
        malloc_trim(0);
        ResetPeakMemory();
        const double before = StatusBytes("VmRSS:");
        double userBefore = 0.0, systemBefore = 0.0;
        ProcessorSeconds(userBefore, systemBefore);
        int runs = 0;
        double measured = 0.0;
        // The loop adds up the seconds work returns, not elapsed time: with minSeconds 1 and runs
        // of 0.4 it stops after three, at 1.2.
        do {
            measured += work();
            ++runs;
        } while (measured < minSeconds);
        double userAfter = 0.0, systemAfter = 0.0;
        ProcessorSeconds(userAfter, systemAfter);
        // Braced initialisers are evaluated left to right, so the peak is read before tally runs
        // and excludes tally's memory.
        double values[5] = {measured / runs, StatusBytes("VmHWM:") - before, tally ? tally() : 0.0,
                            (userAfter - userBefore) / runs, (systemAfter - systemBefore) / runs};
        (void)!write(fds[1], values, sizeof values);
        // _exit skips flushing stdio buffers copied from the parent, whose pending output could
        // otherwise appear twice.
        _exit(0);
    }
    // With this write end closed, a child that dies early makes read return 0 instead of keeping
    // the parent waiting until the limit.
    close(fds[1]);
    // Wait for the answer, at most limitSeconds.
    const auto start = std::chrono::steady_clock::now();
    double values[5] = {0, 0, 0, 0, 0};
    size_t got = 0;
    while (got < sizeof values) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fds[0], &set);
        const double left =
            limitSeconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (left <= 0)
            break;
        // The remaining time is split into whole seconds and microseconds: 2.25 becomes 2 and
        // 250000.
        timeval timeout{static_cast<time_t>(left), static_cast<suseconds_t>((left - static_cast<long>(left)) * 1e6)};
        if (select(fds[0] + 1, &set, nullptr, nullptr, &timeout) <= 0)
            break;
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(values) + got, sizeof values - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    if (got < sizeof values)
        kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (got == sizeof values) {
        result.finished = true;
        result.seconds = values[0];
        result.peakBytes = values[1];
        result.tally = values[2];
        result.userSeconds = values[3];
        result.systemSeconds = values[4];
    }
    return result;
}

namespace {

void AddWorkload(ScheduleModel& model, const Workload& w)
{
    for (const TaskInfo& task : WorkloadTasks(w))
        model.AddTask(DEFAULT_PROCESSOR, task);
    model.Sort(DEFAULT_PROCESSOR, SCHEDULE_BY_PERIOD);
}

} // namespace

struct ProgramSchedule::Model {
    ScheduleModel model;
};

ProgramSchedule::ProgramSchedule(const Workload& w) : m_model(new Model)
{
    AddWorkload(m_model->model, w);
}

ProgramSchedule::~ProgramSchedule()
{
    delete m_model;
}

double ProgramSchedule::Run()
{
    const auto start = std::chrono::steady_clock::now();
    m_model->model.Schedule(DEFAULT_PROCESSOR);
    return SecondsSince(start);
}

long ProgramSchedule::EventCount() const
{
    long events = 0;
    for (int i = 0; i < m_model->model.GetTaskCount(DEFAULT_PROCESSOR); ++i)
        events += m_model->model.Channel(DEFAULT_PROCESSOR, i).GetEventCount();
    return events;
}

BaselineInput BaselineInputFor(const Workload& w)
{
    ScheduleModel model;
    AddWorkload(model, w);
    BaselineInput input;
    // Channels are read after the sort, so index order is priority order; without tasks the
    // horizon stays 0.
    for (int i = 0; i < model.GetTaskCount(DEFAULT_PROCESSOR); ++i) {
        const CTaskChannel& c = model.Channel(DEFAULT_PROCESSOR, i);
        input.tasks.push_back({c.m_period, c.m_deadline, c.m_computation});
        input.horizon = std::max(input.horizon, c.m_period);
    }
    return input;
}

struct LiteralSchedule::Channels {
    std::vector<literal::Channel> channels;
    double horizon = 0.0;
};

LiteralSchedule::LiteralSchedule(const Workload& w) : m_channels(new Channels)
{
    // The priority order and the deadlines the program's sort leaves, and the
    // horizon of the driver (the longest period, for these task sets).
    ScheduleModel model;
    AddWorkload(model, w);
    for (int i = 0; i < model.GetTaskCount(DEFAULT_PROCESSOR); ++i) {
        const CTaskChannel& c = model.Channel(DEFAULT_PROCESSOR, i);
        m_channels->channels.emplace_back(c.m_period, c.m_deadline, c.m_computation, c.m_start, c.GetEventGrowBy());
        m_channels->horizon = std::max(m_channels->horizon, c.m_period);
    }
}

LiteralSchedule::~LiteralSchedule()
{
    delete m_channels;
}

double LiteralSchedule::Run()
{
    const auto start = std::chrono::steady_clock::now();
    literal::SchedulePasses(m_channels->channels, m_channels->horizon);
    return SecondsSince(start);
}
