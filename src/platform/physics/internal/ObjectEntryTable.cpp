#include "platform/physics/internal/ObjectEntryTable.h"

namespace platform {

ObjectEntryTable::Record& ObjectEntryTable::Add(SceneObject& o) {
    if (Record* r = Find(o)) return *r;
    uint32_t slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_records.size());
        _records.emplace_back();
        // The free list can never hold more slots than there are, so it grows along with them.
        _free.reserve(_records.capacity());
    }
    _records[slot] = Record{&o, nullptr, nullptr};
    o.SetPhysicsSlot(slot);
    ++_count;
    return _records[slot];
}

void ObjectEntryTable::Remove(SceneObject& o) {
    Record* found = Find(o);
    if (!found) return;
    *found = Record{};
    _free.push_back(o.physicsSlot());
    o.SetPhysicsSlot(SceneObject::kNoPhysicsSlot);
    --_count;
}

}  // namespace platform
