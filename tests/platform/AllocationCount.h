#pragma once
// Counts the allocations the whole test program makes while `counting` is set: the global
// operator new of this program counts them (AllocationCount.cpp).

#include <atomic>

namespace testalloc {

extern std::atomic<bool> counting;
extern std::atomic<int> allocations;

}  // namespace testalloc
