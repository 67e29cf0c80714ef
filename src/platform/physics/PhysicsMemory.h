#pragma once
// Bullet allocates and frees small blocks by the thousand: a node of a bounding-volume tree
// for each collider that joins, contact caches as bodies meet and part. Routed here, those
// blocks come back from free lists kept per size class, so a level that has warmed up no
// longer touches the heap when bullets leave and rejoin their pool or a blast throws a horde.

#include <cstddef>

namespace platform {

class PhysicsMemory {
public:
    // Hands Bullet's allocations to the free lists. Must run before Bullet allocates anything
    // (the physics world calls it first thing); later calls do nothing.
    static void Install();

    // Blocks taken from the heap so far, on every thread: a warm level adds none.
    static std::size_t HeapBlocks();

private:
    static void* Allocate(std::size_t size);
    static void Free(void* block);
};

}  // namespace platform
