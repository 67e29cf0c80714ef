#pragma once
// The trigger pairs of one search, by the serials of their two colliders, so that the next
// search asks of each pair it finds whether it was overlapping already: a hash lookup each,
// where sorting every pair of a horde that stands in a stream of shots cost a sort of
// thousands each frame. Open-addressed and probed linearly; each slot is stamped with the
// filling it belongs to, so emptying the set costs nothing, and the table grows only when a
// search finds more pairs than any before it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class PairSet {
public:
    // Empties the set, with room for `count` pairs.
    void Reset(size_t count);
    // Makes room for `count` pairs, keeping those in the set.
    void Reserve(size_t count);
    // Adds the pair; false when it is there already.
    bool Insert(uint64_t lo, uint64_t hi);
    bool Contains(uint64_t lo, uint64_t hi) const;
    // Asks for the line where the pair's probe starts, for a caller about to look up many pairs
    // scattered over the table.
    void Prefetch(uint64_t lo, uint64_t hi) const {
        if (!_slots.empty()) __builtin_prefetch(&_slots[Home(lo, hi)]);
    }
    size_t size() const { return _count; }
    // The pairs it holds without growing.
    size_t capacity() const { return _slots.size() / 2; }

private:
    struct Slot {
        uint64_t lo = 0, hi = 0;
        uint32_t stamp = 0;  // the filling that wrote it; any other is an empty slot
    };
    size_t Home(uint64_t lo, uint64_t hi) const {
        const uint64_t h = (lo * 0x9E3779B97F4A7C15ull) ^ (hi * 0xC2B2AE3D27D4EB4Full);
        return static_cast<size_t>(h ^ (h >> 29)) & (_slots.size() - 1);
    }

    // Moves the pairs of the current filling to a table `slots` long (a power of two).
    void Regrow(size_t slots);

    std::vector<Slot> _slots;  // a power of two long, at most half full
    uint32_t _stamp = 1;
    size_t _count = 0;
};

}  // namespace platform
