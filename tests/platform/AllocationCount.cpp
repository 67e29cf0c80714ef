#include "AllocationCount.h"

#include <cstdlib>
#include <new>

namespace testalloc {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

}  // namespace testalloc

void* operator new(std::size_t size) {
    if (testalloc::counting) ++testalloc::allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
// The nothrow forms too (std::stable_sort's buffer takes one), or their blocks would come from
// the library's allocator and reach the free() below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (testalloc::counting) ++testalloc::allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
