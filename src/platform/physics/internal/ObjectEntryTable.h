#pragma once
// Which scene objects have entries in the physics, and where their first collider entry and
// their body entry are: the sync of a moved object reads its entries from here instead of
// walking its components, whose scattered type keys cost a cache miss each and made that walk
// the largest part of a crowded frame. An open-addressed table of pointers, probed linearly
// and closed up on removal (no tombstones), that grows with the count and never shrinks, so
// a level that has warmed up adds and drops objects without touching the heap.
//
// The physics alone keeps it: an object is added with its first entry and removed with its last.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace platform {

class ObjectEntryTable {
public:
    struct Record {
        const SceneObject* object = nullptr;  // null: a free slot
        PhysicsWorld::ColliderEntry* firstCollider = nullptr;  // the head of its chain of collider entries
        PhysicsWorld::BodyEntry* body = nullptr;               // the head of its chain of body entries
    };

    // The object's record, or null when it has no entries. Valid until the next Add or Remove.
    Record* Find(const SceneObject& o);
    const Record* Find(const SceneObject& o) const;
    // The object's record, made empty when it had none. Valid until the next Add or Remove.
    Record& Add(const SceneObject& o);
    // Drops the object's record (it has no entries left); nothing for an object without one.
    void Remove(const SceneObject& o);
    size_t size() const { return _count; }
    // Asks for the cache line where the object's record is looked for first.
    void Prefetch(const SceneObject& o) const {
        if (_count != 0) __builtin_prefetch(&_slots[Home(&o)]);
    }

private:
    size_t Home(const SceneObject* o) const;
    void Grow();

    std::vector<Record> _slots;  // a power of two long, at most half full
    size_t _count = 0;
};

}  // namespace platform
