// A map from an arrangement of events of one time (their kinds in list
// order) and a number to a value, for the replay of pending preemptions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The events of one anchor time, as their kinds in list order: all of them
// have the anchor's time, bit for bit (the list holds no negative zero).
using Arrangement = std::string;

// Arrangements of at most 15 events whose kinds are 0..15 as one integer:
// the kinds 4 bits each, under the length. Distinct arrangements give
// distinct integers. False for any other arrangement.
inline bool PackArrangement(const Arrangement& a, uint64_t& packed)
{
    if (a.size() > 15)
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

inline Arrangement UnpackArrangement(uint64_t packed)
{
    // Above the length's own nibble the integer is 0, which no length >= 1 equals.
    size_t size = 15;
    while (size > 0 && (packed >> (4 * size)) != size)
        --size;
    Arrangement a(size, '\0');
    for (size_t i = size; i > 0; --i, packed >>= 4)
        a[i - 1] = static_cast<char>(packed & 15);
    return a;
}

// Packed arrangements and a number to packed arrangements, in one flat table
// (open addressing): the replay looks up millions of these.
class PackedArrangementTable {
public:
    // The value for the key, or null.
    const uint64_t* Find(uint64_t a, unsigned number) const
    {
        if (m_slots.empty())
            return nullptr;
        for (size_t i = Hash(a, number) & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (!slot.used)
                return nullptr;
            if (slot.key == a && slot.number == number)
                return &slot.value;
        }
    }

    // Adds a key that is not in the table.
    void Insert(uint64_t a, unsigned number, uint64_t value)
    {
        if (2 * (m_used + 1) > m_slots.size())
            Grow();
        Place(Slot{a, value, number, true});
        ++m_used;
    }

private:
    struct Slot {
        uint64_t key;
        uint64_t value;
        unsigned number;
        bool used;
    };

    static size_t Hash(uint64_t a, unsigned number)
    {
        uint64_t h = (a ^ (uint64_t(number) << 40) ^ number) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 31));
    }

    void Place(const Slot& entry)
    {
        size_t i = Hash(entry.key, entry.number) & m_mask;
        while (m_slots[i].used)
            i = (i + 1) & m_mask;
        m_slots[i] = entry;
    }

    void Grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : 2 * old.size(), Slot{0, 0, 0, false});
        m_mask = m_slots.size() - 1;
        for (const Slot& entry : old)
            if (entry.used)
                Place(entry);
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_used = 0;
};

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
        return a.size() <= PackedEvents && PackArrangement(a, packed);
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
