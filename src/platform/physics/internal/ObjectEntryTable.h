#pragma once
// Which scene objects have entries in the physics, and where their first collider entry and
// their body entry are: the sync of a moved object reads its entries from here instead of
// walking its components, whose scattered type keys cost a cache miss each and made that walk
// the largest part of a crowded frame. Records live in slots that are reused once freed; each
// object names its own slot (SceneObject::physicsSlot), so that finding a record costs no
// search, and the slots never shrink, so a level that has warmed up adds and drops objects
// without touching the heap.
//
// The physics alone keeps it: an object is added with its first entry and removed with its last.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/SceneObject.h"

namespace platform {

class ObjectEntryTable {
public:
    struct Record {
        const SceneObject* object = nullptr;  // null: a free slot
        PhysicsWorld::ColliderEntry* firstCollider = nullptr;  // the head of its chain of collider entries
        PhysicsWorld::BodyEntry* body = nullptr;               // the head of its chain of body entries
    };

    // The object's record, or null when it has no entries. Valid until the next Add or Remove.
    Record* Find(const SceneObject& o) {
        const uint32_t slot = o.physicsSlot();
        // The slot is checked against its record: an object that names a slot of another
        // world's table has no record here.
        if (slot >= _records.size() || _records[slot].object != &o) return nullptr;
        return &_records[slot];
    }
    const Record* Find(const SceneObject& o) const { return const_cast<ObjectEntryTable*>(this)->Find(o); }
    // The object's record, made empty when it had none. Valid until the next Add or Remove.
    Record& Add(SceneObject& o);
    // Drops the object's record (it has no entries left); nothing for an object without one.
    void Remove(SceneObject& o);
    size_t size() const { return _count; }
    // Asks for the cache line of the object's record (the object's own first line is read).
    void Prefetch(const SceneObject& o) const {
        const uint32_t slot = o.physicsSlot();
        if (slot < _records.size()) __builtin_prefetch(&_records[slot]);
    }

private:
    std::vector<Record> _records;
    std::vector<uint32_t> _free;  // slots of records removed, reused first
    size_t _count = 0;
};

}  // namespace platform
