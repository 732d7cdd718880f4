// Where a channel's jobs are pending: job k from its release to the k-th
// completion in time order, merged where jobs overlap or meet, cut where
// the chart's walk stops.
#include "model/PendingJobs.h"
#include "CaseName.h"
#include "ModelTestSupport.h"
#include "RecordingUi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

struct PendingCase {
    const char* name;
    KindTimes events;
    double horizon;
    std::vector<TimeInterval> spans;
};

void PrintTo(const PendingCase& k, std::ostream* os)
{
    *os << k.name;
}

class PendingJobSpansOf : public ::testing::TestWithParam<PendingCase> {};

const PendingCase kPendingCases[] = {
    {"JobsDoneBeforeTheNextRelease",
     {{RELEASE, 0}, {START, 0}, {COMPLETE, 3}, {RELEASE, 8}, {COMPLETE, 10}, {RELEASE, 16}, {COMPLETE, 18}},
     20,
     {{0, 3}, {8, 10}, {16, 18}}},
    {"NoCompletionPendsForEver", {{RELEASE, 0}, {COMPLETE, 2}, {RELEASE, 5}}, 20, {{0, 2}, {5, INFINITY}}},
    // A job that waits for its predecessor: released before the first one
    // completes, completed after it.
    {"JobReleasedWhileThePreviousOneRunsJoinsIt",
     {{RELEASE, 0}, {RELEASE, 5}, {COMPLETE, 7}, {COMPLETE, 12}, {RELEASE, 15}, {COMPLETE, 16}},
     20,
     {{0, 12}, {15, 16}}},
    {"SpansThatMeetAreOne", {{RELEASE, 0}, {COMPLETE, 5}, {RELEASE, 5}, {COMPLETE, 8}}, 20, {{0, 8}}},
    // The walk stops at the first event past the horizon: a completion there
    // and anything after it are not the chart's.
    {"CompletionPastTheHorizonIsNone", {{RELEASE, 0}, {COMPLETE, 25}}, 20, {{0, INFINITY}}},
    {"EventsAfterOnePastTheHorizonAreNotRead", {{RELEASE, 0}, {DEADLINE, 30}, {COMPLETE, 4}}, 20, {{0, INFINITY}}},
    // The k-th completion in time order, whatever the list's order.
    {"CompletionsTakenInTimeOrder",
     {{RELEASE, 0}, {RELEASE, 10}, {COMPLETE, 14}, {COMPLETE, 3}},
     20,
     {{0, 3}, {10, 14}}},
    {"CompletionBeforeItsReleasePendsNothing", {{COMPLETE, 1}, {RELEASE, 2}, {COMPLETE, 4}}, 20, {}},
    {"NoReleaseNoSpan", {{PREEMPTED, 1}, {RESUME, 2}, {COMPLETE, 3}}, 20, {}},
};

TEST_P(PendingJobSpansOf, UnionOfReleaseToCompletion)
{
    const PendingCase& k = GetParam();
    CTaskChannel c;
    ASSERT_TRUE(c.SetEventCapacity(16));
    for (const auto& e : k.events)
        c.AddEvent(e.second, e.first);
    const std::vector<TimeInterval> spans = PendingJobSpans(c, k.horizon);
    ASSERT_EQ(spans.size(), k.spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].start, k.spans[i].start) << "span " << i;
        EXPECT_EQ(spans[i].end, k.spans[i].end) << "span " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, PendingJobSpansOf, ::testing::ValuesIn(kPendingCases),
                         [](const ::testing::TestParamInfo<PendingCase>& info) {
                             return CaseName(info.index, info.param.name);
                         });

} // namespace

TEST(PendingJobSpans, ExampleRowsAfterTheSchedule)
{
    // tasks/example.txt: Control's jobs complete at 3 and 10, the third is
    // released at 16; Telemetry's completions lie past the horizon 20.
    RecordingUi ui;
    ScheduleModel model;
    AddTasks(
        model,
        {{"Sensor", 5, 0, 1, 4}, {"Control", 8, 0, 2, 3}, {"Logger", 10, 0, 3, 2}, {"Telemetry", 20, 12, 5, 1}});
    ASSERT_TRUE(model.Sort(0, SCHEDULE_BY_PERIOD));
    ASSERT_TRUE(model.Schedule(0));
    const double H = model.Horizon(0);
    ASSERT_EQ(H, 20);
    auto spans = [&](int row) { return PendingJobSpans(*model.Screens().GetAt(0, row), H); };
    const std::vector<TimeInterval> control = spans(1), logger = spans(2), telemetry = spans(3);
    ASSERT_EQ(control.size(), 3u);
    EXPECT_EQ(control[0].start, 0);
    EXPECT_EQ(control[0].end, 3);
    EXPECT_EQ(control[1].start, 8);
    EXPECT_EQ(control[1].end, 10);
    EXPECT_EQ(control[2].start, 16);
    EXPECT_EQ(control[2].end, 18);
    ASSERT_EQ(logger.size(), 3u);
    EXPECT_EQ(logger[1].start, 10);
    EXPECT_EQ(logger[1].end, 14);
    EXPECT_EQ(logger[2].start, 20);
    EXPECT_TRUE(std::isinf(logger[2].end)); // its completion at 24 lies past the horizon
    ASSERT_EQ(telemetry.size(), 1u);
    EXPECT_EQ(telemetry[0].start, 0);
    EXPECT_TRUE(std::isinf(telemetry[0].end));
}
