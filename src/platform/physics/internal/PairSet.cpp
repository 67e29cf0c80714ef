#include "platform/physics/internal/PairSet.h"

#include <algorithm>

namespace platform {

void PairSet::Reset(size_t count) {
    _count = 0;
    if (_slots.size() < 2 * count) {
        // Grown with room for twice as many, so that a count creeping up grows it seldom.
        size_t wanted = 16;
        while (wanted < 4 * count) wanted *= 2;
        _slots.assign(wanted, Slot{});
        _stamp = 1;
        return;
    }
    if (++_stamp == 0) {
        // After four billion fillings the stamps come round: the old ones are wiped once.
        std::fill(_slots.begin(), _slots.end(), Slot{});
        _stamp = 1;
    }
}

void PairSet::Reserve(size_t count) {
    if (_slots.size() >= 2 * count) return;
    size_t wanted = std::max<size_t>(16, _slots.size());
    while (wanted < 2 * count) wanted *= 2;
    Regrow(wanted);
}

void PairSet::Regrow(size_t slots) {
    std::vector<Slot> old = std::move(_slots);
    const uint32_t stamp = _stamp;
    _slots.assign(slots, Slot{});
    _stamp = 1;
    _count = 0;
    for (const Slot& s : old)
        if (s.stamp == stamp) Insert(s.lo, s.hi);
}

bool PairSet::Insert(uint64_t lo, uint64_t hi) {
    // More pairs than Reset made room for would fill the table: it grows, keeping them.
    if (2 * (_count + 1) > _slots.size()) Regrow(std::max<size_t>(16, 2 * _slots.size()));
    for (size_t i = Home(lo, hi);; i = (i + 1) & (_slots.size() - 1)) {
        Slot& s = _slots[i];
        if (s.stamp != _stamp) {
            s = {lo, hi, _stamp};
            ++_count;
            return true;
        }
        if (s.lo == lo && s.hi == hi) return false;
    }
}

bool PairSet::Contains(uint64_t lo, uint64_t hi) const {
    if (_slots.empty()) return false;
    for (size_t i = Home(lo, hi);; i = (i + 1) & (_slots.size() - 1)) {
        const Slot& s = _slots[i];
        if (s.stamp != _stamp) return false;
        if (s.lo == lo && s.hi == hi) return true;
    }
}

}  // namespace platform
