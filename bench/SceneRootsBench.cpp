// The scene's per-bullet bookkeeping at scale. BM_RootOutAndBack/roots: one root moved under a
// spawn point and back to the roots, as a pooled bullet is on every shot and every return,
// among `roots` other roots; with the end of a frame after every 64 moves. The time per move
// stays flat as the roots grow, and nothing is allocated once warm ("allocs/move").

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/scene/World.h"

namespace {

void BM_RootOutAndBack(benchmark::State& state) {
    platform::World world;
    const int roots = static_cast<int>(state.range(0));
    std::vector<platform::SceneObject*> all;
    for (int i = 0; i < roots; ++i) all.push_back(&world.CreateObject("root" + std::to_string(i)));
    platform::SceneObject& point = world.CreateObject("point");
    size_t next = 0;
    auto move = [&] {
        platform::SceneObject& o = *all[next];
        next = (next + 7919) % all.size();  // spread over the list, as returns are
        o.SetParent(&point, true);
        o.SetParent(nullptr, true);
    };
    for (int i = 0; i < 4 * roots; ++i) {
        move();
        if (i % 64 == 0) world.Step(1.0 / 60.0);
    }
    const size_t before = benchalloc::Allocations();
    int64_t moves = 0;
    for (auto _ : state) {
        move();
        if (++moves % 64 == 0) world.Step(1.0 / 60.0);
    }
    state.counters["allocs/move"] = static_cast<double>(benchalloc::Allocations() - before) / static_cast<double>(moves);
}

}  // namespace

BENCHMARK(BM_RootOutAndBack)->ArgNames({"roots"})->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
