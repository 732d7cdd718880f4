// A map from an arrangement of events of one time (their kinds in list
// order) and a number to a value, for the replay of pending preemptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

// The events of one anchor time, as their kinds in list order: all of them
// have the anchor's time, bit for bit (the list holds no negative zero).
using Arrangement = std::string;

// Values kept per arrangement and a number. Most arrangements are a few
// events, and those of up to PackedEvents (at most 15) are keyed by one
// integer, their kinds 4 bits each under their length; longer ones, and any
// with a kind outside 0..15, by the kinds themselves.
template <typename Value, size_t PackedEvents = 15>
class ArrangementMap {
    static_assert(PackedEvents <= 15, "the length and 4 bits per kind fill 64 bits");

public:
    // The value for the key, and whether it was just made (default-built).
    std::pair<Value*, bool> Emplace(const Arrangement& a, unsigned number)
    {
        uint64_t packed = 0;
        if (Pack(a, packed)) {
            auto placed = m_packed.try_emplace(PackedKey{packed, number});
            return {&placed.first->second, placed.second};
        }
        auto placed = m_other.try_emplace(std::make_pair(a, number));
        return {&placed.first->second, placed.second};
    }

private:
    static bool Pack(const Arrangement& a, uint64_t& packed)
    {
        if (a.size() > PackedEvents)
            return false;
        uint64_t value = a.size();
        for (char kind : a) {
            if (kind < 0 || kind > 15)
                return false;
            value = (value << 4) | static_cast<uint64_t>(kind);
        }
        packed = value;
        return true;
    }

    struct PackedKey {
        uint64_t kinds;
        unsigned number;
        bool operator==(const PackedKey& o) const { return kinds == o.kinds && number == o.number; }
    };
    struct PackedHash {
        size_t operator()(const PackedKey& k) const
        {
            uint64_t h = k.kinds * 0x9E3779B97F4A7C15ull ^ (uint64_t(k.number) + 0x632BE59BD9B4E019ull);
            h ^= h >> 29;
            return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
        }
    };
    struct OtherHash {
        size_t operator()(const std::pair<Arrangement, unsigned>& k) const
        {
            return std::hash<std::string>()(k.first) * 31u + k.second;
        }
    };

    std::unordered_map<PackedKey, Value, PackedHash> m_packed;
    std::unordered_map<std::pair<Arrangement, unsigned>, Value, OtherHash> m_other;
};
