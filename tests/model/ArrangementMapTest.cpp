// The map of the preemption replay's memos: every arrangement and number is
// its own key, whether packed into one integer or kept as its kinds.
#include "model/ArrangementMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// Draws arrangements around the packing limit, with the kinds the passes make
// and a few outside 0..15, and checks each lookup against a plain map.
template <size_t PackedEvents>
void AgreesWithAPlainMap(uint32_t seed)
{
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char kinds[] = {1, 2, 3, 4, 6, 9, 0, 15, 16, -1};
    ArrangementMap<int, PackedEvents> map;
    std::map<std::pair<Arrangement, unsigned>, int> reference;
    for (int k = 0; k < 20000; ++k) {
        Arrangement a;
        const int length = pick(0, static_cast<int>(PackedEvents) + 3);
        for (int i = 0; i < length; ++i)
            a.push_back(kinds[pick(0, pick(0, 7) ? 5 : 9)]);
        const unsigned number = static_cast<unsigned>(pick(0, 3));
        const auto expected = reference.emplace(std::make_pair(a, number), k);
        const std::pair<int*, bool> found = map.Emplace(a, number);
        ASSERT_EQ(found.second, expected.second) << "length " << a.size() << " number " << number;
        if (found.second)
            *found.first = k;
        ASSERT_EQ(*found.first, expected.first->second) << "length " << a.size() << " number " << number;
    }
}

} // namespace

TEST(ArrangementMap, PackedAndLongArrangementsAreDistinctKeys)
{
    AgreesWithAPlainMap<2>(11u);
    AgreesWithAPlainMap<5>(12u);
    AgreesWithAPlainMap<15>(13u);
}

TEST(ArrangementMap, ArrangementsThatDifferOnlyInLengthOrZerosDiffer)
{
    // Kind 0 packs to no bits: only the length tells these apart.
    ArrangementMap<int> map;
    const Arrangement keys[] = {"", std::string(1, '\0'), std::string(2, '\0'), std::string(15, '\0'),
                                std::string(16, '\0'), std::string(15, '\x0f')};
    for (const Arrangement& a : keys)
        EXPECT_TRUE(map.Emplace(a, 0).second) << a.size();
    for (const Arrangement& a : keys)
        EXPECT_FALSE(map.Emplace(a, 0).second) << a.size();
    EXPECT_TRUE(map.Emplace("", 1).second) << "another number is another key";
}
