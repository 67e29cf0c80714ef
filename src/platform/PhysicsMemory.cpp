#include "platform/PhysicsMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace platform {

namespace {

// Classes of 64 bytes to 4 KiB, doubling; anything larger goes straight to the heap. Each
// block starts with a header naming its class, padded so that what follows keeps the heap's
// 16-byte alignment (Bullet aligns further inside the block itself).
constexpr std::size_t kSmallest = 64;
constexpr int kClasses = 7;
constexpr uint32_t kLarge = kClasses;
constexpr std::size_t kHeader = 16;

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
    std::size_t capacity = kSmallest;
    for (uint32_t c = 0; c < kClasses; ++c, capacity *= 2)
        if (size <= capacity) return c;
    return kLarge;
}

std::size_t CapacityOf(uint32_t sizeClass) { return kSmallest << sizeClass; }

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
