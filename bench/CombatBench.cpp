// One frame of a level in combat (CombatLevel.h): 300 enemies, 20 of them Goons, and `bullets`
// pistol bullets kept in flight.
//
// Heap allocations (AllocationCounter.h) during the timed frames, per frame, are reported as
// "allocs/frame", and the physics' own (Bullet's, which bypass operator new) as
// "physicsAllocs/frame" (0 means shots, returns, contacts and effects allocate nothing).

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "AllocationCounter.h"
#include "CombatLevel.h"
#include "platform/physics/PhysicsMemory.h"

namespace {

constexpr int kWarmupFrames = 480;  // the flying count reaches its level and holds it
constexpr int kTimedFrames = 600;
constexpr int kEnemies = 300;

void BM_CombatFrame(benchmark::State& state) {
    benchlevel::CombatLevel level(kEnemies, static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmupFrames; ++i) level.Step();
    double flying = 0;
    const size_t allocationsBefore = benchalloc::Allocations();
    const size_t physicsAllocationsBefore = platform::PhysicsMemory::HeapBlocks();
    int64_t timed = 0;
    for (auto _ : state) {
        flying += level.Step();
        ++timed;
    }
    const size_t allocations = benchalloc::Allocations() - allocationsBefore;
    const size_t physicsAllocations = platform::PhysicsMemory::HeapBlocks() - physicsAllocationsBefore;
    state.counters["bullets"] = level.pooledBullets();
    state.counters["inFlight"] = flying / static_cast<double>(timed);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(timed);
    state.counters["physicsAllocs/frame"] = static_cast<double>(physicsAllocations) / static_cast<double>(timed);
    state.counters["goonBullets"] = benchlevel::CombatLevel::goonBullets();
}

}  // namespace

BENCHMARK(BM_CombatFrame)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(kTimedFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
