#include "platform/physics/internal/ObjectEntryTable.h"

#include <utility>

namespace platform {

namespace {
constexpr size_t kFirstSlots = 64;
}  // namespace

size_t ObjectEntryTable::Home(const SceneObject* o) const {
    // Objects are heap blocks, so the low bits of their addresses carry little; the multiply
    // spreads the rest over the top bits, which are taken.
    const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(o)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (_slots.size() - 1);
}

ObjectEntryTable::Record* ObjectEntryTable::Find(const SceneObject& o) {
    return const_cast<Record*>(std::as_const(*this).Find(o));
}

const ObjectEntryTable::Record* ObjectEntryTable::Find(const SceneObject& o) const {
    if (_count == 0) return nullptr;
    const size_t mask = _slots.size() - 1;
    for (size_t i = Home(&o);; i = (i + 1) & mask) {
        const Record& r = _slots[i];
        if (r.object == &o) return &r;
        if (!r.object) return nullptr;
    }
}

ObjectEntryTable::Record& ObjectEntryTable::Add(const SceneObject& o) {
    if (Record* r = Find(o)) return *r;
    if ((_count + 1) * 2 > _slots.size()) Grow();
    const size_t mask = _slots.size() - 1;
    size_t i = Home(&o);
    while (_slots[i].object) i = (i + 1) & mask;
    _slots[i] = Record{&o, nullptr, nullptr};
    ++_count;
    return _slots[i];
}

void ObjectEntryTable::Remove(const SceneObject& o) {
    Record* found = Find(o);
    if (!found) return;
    const size_t mask = _slots.size() - 1;
    size_t hole = static_cast<size_t>(found - _slots.data());
    _slots[hole] = Record{};
    --_count;
    // Closes the hole: a record further along the run moves back into it when its home does
    // not lie between the hole and where it stands, so every probe still reaches it.
    for (size_t i = (hole + 1) & mask; _slots[i].object; i = (i + 1) & mask) {
        const size_t home = Home(_slots[i].object);
        const bool reachable = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (reachable) continue;
        _slots[hole] = _slots[i];
        _slots[i] = Record{};
        hole = i;
    }
}

void ObjectEntryTable::Grow() {
    std::vector<Record> old = std::move(_slots);
    _slots.assign(old.empty() ? kFirstSlots : old.size() * 2, Record{});
    const size_t mask = _slots.size() - 1;
    for (const Record& r : old) {
        if (!r.object) continue;
        size_t i = Home(r.object);
        while (_slots[i].object) i = (i + 1) & mask;
        _slots[i] = r;
    }
}

}  // namespace platform
