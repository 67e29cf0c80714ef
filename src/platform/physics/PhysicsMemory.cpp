#include "platform/physics/PhysicsMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace platform {

namespace {

// Blocks are kept in classes 8 bytes apart up to 512 bytes, then doubling to 4 KiB; anything
// larger goes straight to the heap. Fine classes matter: a tree node is walked by every query
// and pair search, and padding it out would spread the trees over more cache lines. Each
// block starts with a header naming its class; 8-byte alignment is enough, since Bullet
// aligns further inside the block itself.
constexpr std::size_t kStep = 8;
constexpr std::size_t kFineLimit = 512;
constexpr int kFineClasses = static_cast<int>(kFineLimit / kStep);  // 8, 16, ... 512
constexpr int kCoarseClasses = 3;                                   // 1024, 2048, 4096
constexpr int kClasses = kFineClasses + kCoarseClasses;
constexpr uint32_t kLarge = kClasses;
constexpr std::size_t kHeader = 8;

struct Header {
    uint32_t sizeClass;
};
static_assert(sizeof(Header) <= kHeader);

struct FreeBlock {
    FreeBlock* next;
};

std::atomic<std::size_t> g_heapBlocks{0};

// Bullet runs on one thread at a time; lists of its own per thread keep this correct without
// a lock should a test or a tool ever step a world elsewhere. A block freed on another thread
// than the one that took it simply joins that thread's list.
struct FreeLists {
    std::array<FreeBlock*, kClasses> heads{};
    ~FreeLists() {
        for (FreeBlock*& head : heads)
            while (head) {
                FreeBlock* next = head->next;
                std::free(reinterpret_cast<char*>(head) - kHeader);
                head = next;
            }
    }
};
thread_local FreeLists t_lists;

uint32_t ClassOf(std::size_t size) {
    if (size <= kFineLimit) return static_cast<uint32_t>(size == 0 ? 0 : (size - 1) / kStep);
    std::size_t capacity = 2 * kFineLimit;
    for (uint32_t c = kFineClasses; c < kClasses; ++c, capacity *= 2)
        if (size <= capacity) return c;
    return kLarge;
}

std::size_t CapacityOf(uint32_t sizeClass) {
    if (sizeClass < kFineClasses) return (sizeClass + 1) * kStep;
    return (2 * kFineLimit) << (sizeClass - kFineClasses);
}

}  // namespace

void PhysicsMemory::Install() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(&PhysicsMemory::Allocate, &PhysicsMemory::Free);
        return true;
    }();
    (void)installed;
}

std::size_t PhysicsMemory::HeapBlocks() { return g_heapBlocks.load(std::memory_order_relaxed); }

void* PhysicsMemory::Allocate(std::size_t size) {
    const uint32_t sizeClass = ClassOf(size);
    if (sizeClass != kLarge) {
        if (FreeBlock* block = t_lists.heads[sizeClass]) {
            t_lists.heads[sizeClass] = block->next;
            return block;
        }
    }
    const std::size_t bytes = kHeader + (sizeClass == kLarge ? size : CapacityOf(sizeClass));
    void* raw = std::malloc(bytes);
    if (!raw) throw std::bad_alloc();
    g_heapBlocks.fetch_add(1, std::memory_order_relaxed);
    static_cast<Header*>(raw)->sizeClass = sizeClass;
    return static_cast<char*>(raw) + kHeader;
}

void PhysicsMemory::Free(void* block) {
    if (!block) return;
    char* raw = static_cast<char*>(block) - kHeader;
    const uint32_t sizeClass = reinterpret_cast<Header*>(raw)->sizeClass;
    if (sizeClass == kLarge) {
        std::free(raw);
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = t_lists.heads[sizeClass];
    t_lists.heads[sizeClass] = freed;
}

}  // namespace platform
