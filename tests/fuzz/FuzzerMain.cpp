// The entry of one fuzzer executable: ARENA_FUZZ_TARGET names its target (FuzzTarget.h).

#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"

namespace {

const fuzz::FuzzTarget& Target() {
    static const fuzz::FuzzTarget* target = fuzz::FuzzTarget::Find(ARENA_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "fuzz: no target named %s\n", ARENA_FUZZ_TARGET);
        std::abort();
    }
    return *target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return Target().run(data, size); }
