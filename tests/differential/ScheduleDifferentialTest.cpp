// The whole schedule of thousands of generated task sets, computed by the
// program's passes and by the literal passes of the reference: every event
// list must agree event by event, bit for bit, and the message boxes and debug
// lines must be the same, in the same order.
#include "RecordingUi.h"
#include "TaskSetGenerator.h"
#include "model/FixedPriorityScheduler.h"
#include "model/Schedule.h"
#include "reference/LiteralSchedule.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

struct ScheduleRun {
    std::vector<std::vector<TaskEvent>> lists;
    std::vector<double> deadlines;
    std::vector<unsigned> capacities;
    std::vector<RecordingUi::Message> messages;
    std::vector<std::string> debugLines;
};

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string ShowKindCode(const TaskEvent& e)
{
    std::ostringstream text;
    text.precision(17);
    text << e.kind << "@" << e.time;
    return text.str();
}

// The driver's passes on the program's channels, for task sets that the
// driver would refuse before any pass runs (times that are not numbers).
void RunProgramPasses(ScheduleModel& model, double H)
{
    const int n = model.GetTaskCount(0);
    std::vector<CTaskChannel*> c(n);
    for (int i = 0; i < n; ++i)
        c[i] = model.Screens().GetAt(0, i);
    RunSchedulePasses(c.data(), n, H);
}

// The program's schedule; also fills the literal channels with the
// parameters the priority sort left, in priority order, and the horizon.
ScheduleRun RunProgram(const GeneratedTaskSet& set, bool throughDriver,
                       std::vector<literal::Channel>& literalChannels, double& horizon)
{
    ScheduleRun run;
    ScheduleModel model;
    for (const GeneratedTask& t : set.tasks)
        model.AddTask(0, "t", t.priority, t.period, t.deadline, t.computation, t.start);
    model.Sort(0, set.policy);
    double longest = 0.0;
    for (int i = 0; i < model.GetTaskCount(0); ++i) {
        const CTaskChannel& c = *model.Screens().GetAt(0, i);
        literalChannels.emplace_back(c.m_period, c.m_deadline, c.m_computation, c.m_start, c.GetEventGrowBy());
        longest = std::max(longest, c.m_period);
    }
    RecordingUi ui;
    if (throughDriver) {
        EXPECT_TRUE(model.Schedule(0)) << set.Describe();
    } else {
        RunProgramPasses(model, longest);
    }
    for (int i = 0; i < model.GetTaskCount(0); ++i) {
        const CTaskChannel& c = *model.Screens().GetAt(0, i);
        run.lists.emplace_back(c.GetEvents(), c.GetEvents() + c.GetEventCount());
        run.deadlines.push_back(c.m_deadline);
        run.capacities.push_back(c.GetEventCapacity());
        horizon = c.m_horizon;
    }
    run.messages = ui.messages;
    run.debugLines = ui.debugLines;
    return run;
}

ScheduleRun RunLiteral(std::vector<literal::Channel>& channels, double horizon)
{
    ScheduleRun run;
    RecordingUi ui;
    literal::SchedulePasses(channels, horizon);
    for (const literal::Channel& c : channels) {
        run.lists.emplace_back(c.m_events.begin(), c.m_events.begin() + c.m_count);
        run.deadlines.push_back(c.m_deadline);
        run.capacities.push_back(static_cast<unsigned>(c.m_events.size()));
    }
    run.messages = ui.messages;
    run.debugLines = ui.debugLines;
    return run;
}

// An empty string when the runs agree; else where they first differ.
std::string Difference(const ScheduleRun& program, const ScheduleRun& reference)
{
    std::ostringstream text;
    if (program.lists.size() != reference.lists.size())
        return "channel count differs";
    for (size_t c = 0; c < program.lists.size(); ++c) {
        const auto& a = program.lists[c];
        const auto& b = reference.lists[c];
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            if (a[i].kind != b[i].kind || !SameBits(a[i].time, b[i].time)) {
                text << "channel " << c << " event " << i << ": " << ShowKindCode(a[i]) << " instead of "
                     << ShowKindCode(b[i]);
                return text.str();
            }
        }
        if (a.size() != b.size()) {
            text << "channel " << c << ": " << a.size() << " events instead of " << b.size();
            return text.str();
        }
        if (!SameBits(program.deadlines[c], reference.deadlines[c]))
            return "deadline of channel " + std::to_string(c) + " differs";
        if (program.capacities[c] != reference.capacities[c])
            return "capacity of channel " + std::to_string(c) + " differs";
    }
    if (!(program.messages == reference.messages)) {
        text << program.messages.size() << " messages instead of " << reference.messages.size();
        for (size_t i = 0; i < std::min(program.messages.size(), reference.messages.size()); ++i)
            if (!(program.messages[i] == reference.messages[i])) {
                text << ", first difference at " << i << ": " << program.messages[i].text;
                break;
            }
        return text.str();
    }
    if (program.debugLines != reference.debugLines)
        return "debug lines differ";
    return "";
}

TEST(ScheduleDifferentialLarge, FiftyTasksWithTensOfThousandsOfEvents)
{
    // Lists long enough for every index and cache of the fast passes to come
    // into play; the literal passes take a few seconds here.
    TaskSetGenerator generator(2718u);
    const GeneratedTaskSet set = generator.Large(50, 40, 0.75);
    std::vector<literal::Channel> literalChannels;
    double horizon = 0.0;
    const ScheduleRun program = RunProgram(set, true, literalChannels, horizon);
    const ScheduleRun reference = RunLiteral(literalChannels, horizon);
    size_t events = 0;
    for (const auto& list : reference.lists)
        events += list.size();
    EXPECT_GT(events, 20000u);
    EXPECT_EQ(Difference(program, reference), "");
}

TEST(ScheduleDifferentialInfinite, AJobQueuedBehindAHugeOneCompletesAtInfinity)
{
    // The lower task's first job needs 1e308 and completes near it; its
    // second waits for it and completes at infinity. The list is then put in
    // order with an infinite time in it, as the exchange sort would.
    GeneratedTaskSet set;
    set.policy = 1;
    set.tasks = {{100, 1, 1e308, 0, 7}, {1, 0, 0.5, 0, 2}};
    std::vector<literal::Channel> literalChannels;
    double horizon = 0.0;
    const ScheduleRun program = RunProgram(set, true, literalChannels, horizon);
    const ScheduleRun reference = RunLiteral(literalChannels, horizon);
    EXPECT_EQ(Difference(program, reference), "");
    bool infinite = false;
    for (const auto& list : program.lists)
        for (const TaskEvent& e : list)
            infinite = infinite || (e.kind == COMPLETE && std::isinf(e.time));
    EXPECT_TRUE(infinite);
}

struct FamilyRun {
    TaskSetFamily family;
    int sets;
    const char* name;
};

class ScheduleDifferential : public ::testing::TestWithParam<FamilyRun> {};

TEST_P(ScheduleDifferential, ProgramPassesEqualTheLiteralPasses)
{
    const FamilyRun& run = GetParam();
    TaskSetGenerator generator(0xC0FFEEu + static_cast<uint32_t>(run.family));
    std::set<std::string> captions;
    for (int k = 0; k < run.sets; ++k) {
        const GeneratedTaskSet set = generator.Next(run.family);
        std::vector<literal::Channel> literalChannels;
        double horizon = 0.0;
        const bool throughDriver = run.family != TaskSetFamily::NonFinite;
        const ScheduleRun program = RunProgram(set, throughDriver, literalChannels, horizon);
        const ScheduleRun reference = RunLiteral(literalChannels, horizon);
        const std::string difference = Difference(program, reference);
        ASSERT_EQ(difference, "") << "set " << k << ": " << set.Describe();
        for (const RecordingUi::Message& m : reference.messages)
            captions.insert(m.caption);
    }
    // The work buffer grows: a long job shows no box at all.
    if (run.family == TaskSetFamily::LongJobs) {
        EXPECT_TRUE(captions.empty());
    }
    // The family meant to reach a message box does reach it.
    if (run.family == TaskSetFamily::NonFinite) {
        EXPECT_EQ(captions.count("PreemptRegion()"), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ScheduleDifferential,
                         ::testing::Values(FamilyRun{TaskSetFamily::IntegerPeriods, 2000, "IntegerPeriods"},
                                           FamilyRun{TaskSetFamily::FractionalPeriods, 1000, "FractionalPeriods"},
                                           FamilyRun{TaskSetFamily::EqualPeriods, 1000, "EqualPeriods"},
                                           FamilyRun{TaskSetFamily::OddDeadlines, 1000, "OddDeadlines"},
                                           FamilyRun{TaskSetFamily::TinyComputations, 800, "TinyComputations"},
                                           FamilyRun{TaskSetFamily::Overload, 1500, "Overload"},
                                           FamilyRun{TaskSetFamily::LongJobs, 40, "LongJobs"},
                                           FamilyRun{TaskSetFamily::StartOffsets, 1000, "StartOffsets"},
                                           FamilyRun{TaskSetFamily::NonFinite, 500, "NonFinite"},
                                           FamilyRun{TaskSetFamily::Larger, 200, "Larger"},
                                           FamilyRun{TaskSetFamily::SpanningJobs, 200, "SpanningJobs"},
                                           FamilyRun{TaskSetFamily::CrowdedInstants, 300, "CrowdedInstants"},
                                           FamilyRun{TaskSetFamily::Mixed, 2000, "Mixed"}),
                         [](const ::testing::TestParamInfo<FamilyRun>& info) { return info.param.name; });

} // namespace
