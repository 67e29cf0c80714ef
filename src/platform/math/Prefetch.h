#pragma once
// Reading ahead: a walk over thousands of records scattered over the heap asks for the ones
// some way ahead while it works on this one, so that their misses overlap instead of each
// waiting for the last.

#include <cstddef>

namespace platform {

// Asks the cache for every line of the `bytes` (at least one) from `p`; kForWrite: the caller
// will write them. A hint only, so memory already freed faults nothing. Forced inline: GCC
// drops an out-of-line part whose only effect is a prefetch.
template <int kForWrite = 0>
[[gnu::always_inline]] inline void PrefetchBytes(const void* p, size_t bytes) {
    const char* at = static_cast<const char*>(p);
    for (size_t line = 0; line < bytes; line += 64) __builtin_prefetch(at + line, kForWrite);
    // The last line, which the steps above miss when the bytes do not start a line.
    __builtin_prefetch(at + bytes - 1, kForWrite);
}

}  // namespace platform
