#pragma once
// Heap allocations made through operator new since the benchmark program started. The global
// operator new/delete are replaced in AllocationCounter.cpp to count them; the physics' own
// blocks (Bullet's, which bypass operator new) are counted by PhysicsMemory::HeapBlocks.

#include <cstddef>

namespace benchalloc {

std::size_t Allocations();

}  // namespace benchalloc
