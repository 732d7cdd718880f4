// chronalis-export --report --jobs: every job of every task's busy period, as
// analysed and as the chart completes it; the report's busy-period table;
// and, on generated sets, the jobs and the margins against a simulation and
// a textbook analysis written here, apart from the program's own.
#include "TaskFileFixture.h"
#include "ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using JobsFile = TaskFileFixture;

// A deadline beyond the period: B's worst job is its fifth, released at 400.
const char* const kArbitraryDeadline = "CPU\n1 A 70 0 26 0 2\n2 B 100 118 62 0 1\n";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

QJsonObject JsonOf(const ToolRun& run)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
    return doc.object();
}

// One unit of time at a time, the highest task with work pending runs, the
// jobs of a task in release order: the completion of every job of task i
// released in its level-i busy period (which starts at 0 for all).
std::vector<int> SimulatedCompletions(const std::vector<std::pair<int, int>>& tasks, int i)
{
    std::vector<std::deque<int>> pending(i + 1); // work left of each job
    std::vector<int> completions;
    for (int t = 0;; ++t) {
        bool idle = true;
        for (const auto& q : pending)
            idle = idle && q.empty();
        if (t > 0 && idle)
            return completions;
        for (int j = 0; j <= i; ++j)
            if (t % tasks[j].first == 0)
                pending[j].push_back(tasks[j].second);
        for (int j = 0; j <= i; ++j) {
            if (pending[j].empty())
                continue;
            if (--pending[j].front() == 0) {
                if (j == i)
                    completions.push_back(t + 1);
                pending[j].pop_front();
            }
            break;
        }
    }
}

struct TextbookTask {
    double period, deadline, computation;
};

// The textbook busy-period analysis, without the program's speed-ups:
// w = (q+1)·C_i + sum of ceil(w / T_j)·C_j, from w = C_i upwards.
bool TextbookSchedulable(const std::vector<TextbookTask>& tasks)
{
    for (size_t i = 0; i < tasks.size(); ++i) {
        double u = 0;
        for (size_t j = 0; j <= i; ++j)
            u += tasks[j].computation / tasks[j].period;
        if (u > 1)
            return false;
        for (int q = 0;; ++q) {
            double w = (q + 1) * tasks[i].computation;
            for (int step = 0;; ++step) {
                double next = (q + 1) * tasks[i].computation;
                for (size_t j = 0; j < i; ++j)
                    next += std::ceil((w - 1e-5) / tasks[j].period) * tasks[j].computation;
                if (next == w || step > 100000)
                    break;
                w = next;
            }
            if (w - q * tasks[i].period > tasks[i].deadline + 1e-5)
                return false;
            if (!((q + 1) * tasks[i].period < w - 1e-5))
                break;
        }
    }
    return true;
}

double TextbookCriticalScaling(std::vector<TextbookTask> tasks)
{
    const auto scaledOk = [&](double f) {
        std::vector<TextbookTask> s = tasks;
        for (TextbookTask& t : s)
            t.computation *= f;
        return TextbookSchedulable(s);
    };
    double lo = 0, hi = 1;
    while (scaledOk(hi))
        hi *= 2;
    for (int k = 0; k < 60; ++k)
        (scaledOk((lo + hi) / 2) ? lo : hi) = (lo + hi) / 2;
    return lo;
}

} // namespace

TEST_F(JobsFile, TheWorkedExampleListsEveryJobOfTheBusyPeriods)
{
    Write(kArbitraryDeadline);
    const ToolRun r = RunExportTool("--report --jobs --format csv " + m_path);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {
        "rank,name,q,release,completion,response,deadline,verdict,chart_completion",
        "0,A,0,0,26,26,70,met,26",
        "1,B,0,0,114,114,118,met,114",
        // The chart's horizon is 100: its job at 100 misses A's releases
        // after the horizon, and it holds no later job.
        "1,B,1,100,202,102,218,met,176",
        "1,B,2,200,316,116,318,met,",
        "1,B,3,300,404,104,418,met,",
        "1,B,4,400,518,118,518,met,",
        "1,B,5,500,606,106,618,met,",
        "1,B,6,600,694,94,718,met,",
    };
    EXPECT_EQ(Lines(r.out), expected);
}

TEST_F(JobsFile, AtTheBusyHorizonTheChartCompletesEveryJobWhereTheAnalysisSays)
{
    Write(kArbitraryDeadline);
    const ToolRun r = RunExportTool("--report --jobs --horizon busy --format json " + m_path);
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonArray jobs = JsonOf(r).value("busy_period_jobs").toArray();
    ASSERT_EQ(jobs.size(), 8);
    for (const QJsonValue& v : jobs) {
        const QJsonObject job = v.toObject();
        EXPECT_EQ(job.value("chart_completion").toDouble(), job.value("completion").toDouble())
            << "task " << job.value("rank").toInt() << " job " << job.value("q").toInt();
    }
    const QJsonObject worst = jobs[5].toObject();
    EXPECT_EQ(worst.value("release").toDouble(), 400);
    EXPECT_EQ(worst.value("chart_completion").toDouble(), 518);
}

TEST_F(JobsFile, TheReportNamesEachBusyPeriodAndItsWorstJob)
{
    Write(kArbitraryDeadline);
    const ToolRun text = RunExportTool("--report " + m_path);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("rank  name  length  jobs  worst job  released\n"
                            "   0  A         26     1          0         0\n"
                            "   1  B        694     7          4       400\n"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("Jobs of the busy periods"), std::string::npos);

    const QJsonArray tasks = JsonOf(RunExportTool("--report --format json " + m_path)).value("tasks").toArray();
    ASSERT_EQ(tasks.size(), 2);
    const QJsonObject b = tasks[1].toObject();
    EXPECT_EQ(b.value("busy_period").toDouble(), 694);
    EXPECT_EQ(b.value("busy_period_jobs").toInt(), 7);
    EXPECT_EQ(b.value("worst_job").toObject().value("q").toInt(), 4);
    EXPECT_EQ(b.value("worst_job").toObject().value("release").toDouble(), 400);
}

TEST_F(JobsFile, AnOverloadedTaskHasNoJobsAndTheOptionNeedsTheReport)
{
    Write("CPU\n1 A 4 0 3 0 2\n2 B 6 0 3 0 1\n");
    const ToolRun r = RunExportTool("--report --jobs " + m_path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("   1  B        inf     -          -         -\n"), std::string::npos) << r.out;
    // Only A's one job is listed.
    EXPECT_NE(r.out.find("   0  A     0        0           3         3         4      3  met\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("   1  B     0"), std::string::npos) << r.out;

    const ToolRun alone = RunExportTool("--jobs " + m_path);
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("--jobs needs --report"), std::string::npos) << alone.err;
}

// Whole-number sets, so that a simulation one unit at a time is exact.
TEST_F(JobsFile, JobsAndMarginsAgreeWithASimulationAndATextbookAnalysis)
{
    const int periods[] = {3, 4, 5, 6, 8, 10, 12, 15, 20};
    std::mt19937 random(20261218);
    int listed = 0;
    for (int set = 0; set < 30; ++set) {
        const int n = 2 + static_cast<int>(random() % 4);
        std::vector<std::pair<int, int>> ints;
        std::vector<TextbookTask> textbook;
        std::string file = "CPU\n";
        for (int k = 0; k < n; ++k) {
            const int T = periods[random() % 9];
            const int C = 1 + static_cast<int>(random() % (T / 3 + 1));
            ints.push_back({T, C});
            textbook.push_back({double(T), double(T), double(C)});
            file += std::to_string(k + 1) + " T" + std::to_string(k) + " " + std::to_string(T) + " 0 "
                + std::to_string(C) + " 0 " + std::to_string(n - k) + "\n";
        }
        Write(file);
        // Priority order (policy 0): the file's order, highest first.
        const ToolRun r = RunExportTool("--report --jobs --margins --policy 0 --format json " + m_path);
        ASSERT_EQ(r.status, 0) << r.err;
        const QJsonObject root = JsonOf(r);
        const QJsonArray jobs = root.value("busy_period_jobs").toArray();
        SCOPED_TRACE("set " + std::to_string(set) + ":\n" + file);
        int load = 0;
        int at = 0;
        for (int i = 0; i < n; ++i) {
            load += ints[i].second * (120 / ints[i].first);
            if (load > 120)
                break; // the rest have no bound and no jobs listed
            const std::vector<int> simulated = SimulatedCompletions(ints, i);
            for (size_t q = 0; q < simulated.size(); ++q, ++at) {
                ASSERT_LT(at, jobs.size());
                const QJsonObject job = jobs[at].toObject();
                EXPECT_EQ(job.value("rank").toInt(), i);
                EXPECT_EQ(job.value("q").toInt(), static_cast<int>(q));
                EXPECT_EQ(job.value("completion").toDouble(), simulated[q]) << "task " << i << " job " << q;
                ++listed;
            }
        }
        EXPECT_EQ(at, jobs.size());
        const QJsonValue scaling = root.value("critical_scaling");
        ASSERT_TRUE(scaling.isDouble()) << r.out;
        EXPECT_NEAR(scaling.toDouble(), TextbookCriticalScaling(textbook), 1e-7);
    }
    EXPECT_GT(listed, 60);
}
