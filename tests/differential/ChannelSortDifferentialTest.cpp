// The processor's channel sort against the literal exchange sort: the same
// order of channels (equal keys included, since the sort is not stable and
// later searches depend on the order it leaves), the same deadlines after
// the zero-deadline rule, and the same message box for an unknown policy.
// Keys are drawn from a few values so that most channels tie, with zeros of
// both signs, infinities and values that are not numbers among them.
#include "RecordingUi.h"
#include "reference/LiteralSchedule.h"

#include "model/TaskChannel.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

struct ChannelKeys {
    double period;
    double deadline;
    int priority;
};

class ChannelSetGenerator {
public:
    explicit ChannelSetGenerator(uint32_t seed) : m_rng(seed) {}

    std::vector<ChannelKeys> Next(int n)
    {
        std::vector<ChannelKeys> set;
        for (int i = 0; i < n; ++i)
            set.push_back({Real(), Int(0, 3) == 0 ? 0.0 : Real(), Priority()});
        return set;
    }

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }

private:
    double Real()
    {
        static const double values[] = {1.0,
                                        2.0,
                                        2.0,
                                        5.0,
                                        5.0,
                                        0.5,
                                        1e-7,
                                        -1e-7,
                                        0.0,
                                        -0.0,
                                        -3.0,
                                        1e308,
                                        std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN()};
        return values[Int(0, static_cast<int>(std::size(values)) - 1)];
    }

    int Priority()
    {
        static const int values[] = {
            0, 1, 1, 3, -2, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
        return values[Int(0, static_cast<int>(std::size(values)) - 1)];
    }

    std::mt19937 m_rng;
};

// Adds the set to processor 0 and returns the channels in the order added.
std::vector<CTaskChannel*> Fill(CTaskScreenArray& screens, const std::vector<ChannelKeys>& set)
{
    std::vector<CTaskChannel*> added;
    for (const ChannelKeys& keys : set) {
        CTaskChannel* c = screens.AddChannel(0);
        c->m_period = keys.period;
        c->m_deadline = keys.deadline;
        c->m_priority = keys.priority;
        added.push_back(c);
    }
    return added;
}

std::vector<CTaskChannel*> ChannelsOf(const CTaskScreenArray& screens)
{
    std::vector<CTaskChannel*> channels;
    for (int i = 0; i < screens.GetCount(0); ++i)
        channels.push_back(screens.GetAt(0, i));
    return channels;
}

std::vector<double> DeadlinesOf(const std::vector<CTaskChannel*>& channels)
{
    std::vector<double> deadlines;
    for (const CTaskChannel* c : channels)
        deadlines.push_back(c->m_deadline);
    return deadlines;
}

// Positions in `added` of the channels in `sorted`, for a readable failure.
std::vector<int> PositionsOf(const std::vector<CTaskChannel*>& sorted, const std::vector<CTaskChannel*>& added)
{
    std::vector<int> positions;
    for (const CTaskChannel* c : sorted)
        positions.push_back(static_cast<int>(std::find(added.begin(), added.end(), c) - added.begin()));
    return positions;
}

bool SameDoubles(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))) || std::signbit(a[i]) != std::signbit(b[i]))
            return false;
    return true;
}

TEST(ChannelSortDifferential, EveryPolicyLeavesTheLiteralOrder)
{
    ChannelSetGenerator generator(20261215);
    for (int round = 0; round < 3000; ++round) {
        const int policy = generator.Int(0, 3) == 3 ? generator.Int(-1, 4) : generator.Int(0, 2);
        const int n = generator.Int(0, 40);

        const std::vector<ChannelKeys> set = generator.Next(n);
        CTaskScreenArray screens;
        const std::vector<CTaskChannel*> added = Fill(screens, set);
        // The literal sort works on channels of their own with the same keys.
        CTaskScreenArray literalScreens;
        const std::vector<CTaskChannel*> literalAdded = Fill(literalScreens, set);
        std::vector<CTaskChannel*> literalOrder = literalAdded;

        RecordingUi fastUi;
        const bool fastResult = screens.Sort(0, policy);
        const std::vector<RecordingUi::Message> fastMessages = fastUi.messages;
        RecordingUi literalUi;
        const bool literalResult = literal::SortChannels(literalOrder, policy);

        const std::string where = "round " + std::to_string(round) + ", policy " + std::to_string(policy);
        ASSERT_EQ(fastResult, literalResult) << where;
        ASSERT_EQ(fastMessages, literalUi.messages) << where;
        ASSERT_EQ(PositionsOf(ChannelsOf(screens), added), PositionsOf(literalOrder, literalAdded)) << where;
        ASSERT_TRUE(SameDoubles(DeadlinesOf(ChannelsOf(screens)), DeadlinesOf(literalOrder))) << where;
    }
}

} // namespace
