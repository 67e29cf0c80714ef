// The combat level (CombatLevel.h) at horde scale: BM_HordeFrame/enemies/bullets, along two
// lines of steps (enemies 300 to 2,000 with 1,000 bullets; bullets 1,000 to 10,000 with 300
// enemies) and the largest horde, 2,000 enemies with 10,000 bullets. Per frame it reports the
// time of each phase, in microseconds: navigation ("nav"), the physics step with its trigger
// entries ("physics"), and the rest of the frame ("update": starts, updates, routines, tweens,
// the end of the frame); the bullets in flight, and the allocations as the combat benchmark
// counts them.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "AllocationCounter.h"
#include "CombatLevel.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsMemory.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr int kWarmupFrames = 480;  // the flying count reaches its level and holds it
constexpr int kTimedFrames = 300;
constexpr int kRings = 16;  // the horde starts from 14 m to 29 m out, inside the floor

void BM_HordeFrame(benchmark::State& state) {
    benchlevel::CombatLevel level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), kRings);
    for (int i = 0; i < kWarmupFrames; ++i) level.Step();
    const platform::NavSystem& nav = level.world.navigation();
    const platform::PhysicsWorld& physics = level.world.physics();
    double flying = 0, frameSeconds = 0, navSeconds = 0, physicsSeconds = 0;
    const size_t allocationsBefore = benchalloc::Allocations();
    const size_t physicsAllocationsBefore = platform::PhysicsMemory::HeapBlocks();
    int64_t timed = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        flying += level.Step();
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        navSeconds += nav.lastStepSeconds();
        physicsSeconds += physics.lastStepSeconds();
        ++timed;
    }
    // Read before the counters below are set: each is a node of the state's map, made on the heap.
    const size_t allocations = benchalloc::Allocations() - allocationsBefore;
    const size_t physicsAllocations = platform::PhysicsMemory::HeapBlocks() - physicsAllocationsBefore;
    const double frames = static_cast<double>(timed);
    state.counters["nav"] = 1e6 * navSeconds / frames;
    state.counters["physics"] = 1e6 * physicsSeconds / frames;
    state.counters["update"] = 1e6 * (frameSeconds - navSeconds - physicsSeconds) / frames;
    state.counters["inFlight"] = flying / frames;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["physicsAllocs/frame"] = static_cast<double>(physicsAllocations) / frames;
}

}  // namespace

BENCHMARK(BM_HordeFrame)
    ->ArgNames({"enemies", "bullets"})
    ->Args({300, 1000})
    ->Args({600, 1000})
    ->Args({1000, 1000})
    ->Args({2000, 1000})
    ->Args({300, 2000})
    ->Args({300, 5000})
    ->Args({300, 10000})
    ->Args({2000, 10000})
    ->Iterations(kTimedFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
