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
    const Arrangement keys[] = {"",
                                std::string(1, '\0'),
                                std::string(2, '\0'),
                                std::string(15, '\0'),
                                std::string(16, '\0'),
                                std::string(15, '\x0f')};
    for (const Arrangement& a : keys)
        EXPECT_TRUE(map.Emplace(a, 0).second) << a.size();
    for (const Arrangement& a : keys)
        EXPECT_FALSE(map.Emplace(a, 0).second) << a.size();
    EXPECT_TRUE(map.Emplace("", 1).second) << "another number is another key";
}

TEST(PackedArrangement, UnpacksToTheSameArrangementAndRefusesOthers)
{
    std::mt19937 rng(21);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::map<uint64_t, Arrangement> seen;
    for (int k = 0; k < 20000; ++k) {
        Arrangement a;
        const int length = pick(0, 15);
        for (int i = 0; i < length; ++i)
            a.push_back(static_cast<char>(pick(0, pick(0, 3) ? 9 : 15)));
        uint64_t packed = 0;
        ASSERT_TRUE(PackArrangement(a, packed)) << a.size();
        ASSERT_EQ(UnpackArrangement(packed), a);
        const auto placed = seen.emplace(packed, a);
        ASSERT_EQ(placed.first->second, a) << "two arrangements share one integer";
    }
    uint64_t packed = 0;
    EXPECT_FALSE(PackArrangement(std::string(16, '\1'), packed)) << "too long";
    EXPECT_FALSE(PackArrangement(std::string(1, '\x10'), packed)) << "a kind beyond 4 bits";
    EXPECT_FALSE(PackArrangement(std::string(1, '\xff'), packed)) << "a negative kind";
}

TEST(PackedArrangement, TableFindsWhatWasInsertedAcrossGrowth)
{
    std::mt19937 rng(22);
    PackedArrangementTable table;
    std::map<std::pair<uint64_t, unsigned>, uint64_t> reference;
    for (int k = 0; k < 50000; ++k) {
        // Few distinct arrangements and numbers, so that most lookups find one.
        const uint64_t a = rng() % 3000;
        const unsigned number = rng() % 7;
        const uint64_t* found = table.Find(a, number);
        const auto expected = reference.find({a, number});
        if (expected == reference.end()) {
            ASSERT_EQ(found, nullptr) << a << " " << number;
            const uint64_t value = rng();
            table.Insert(a, number, value);
            reference[{a, number}] = value;
        } else {
            ASSERT_NE(found, nullptr) << a << " " << number;
            ASSERT_EQ(*found, expected->second);
        }
    }
    EXPECT_GT(reference.size(), 10000u);
}
