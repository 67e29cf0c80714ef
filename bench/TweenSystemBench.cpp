// Cost of the tween phase of a frame, and of starting and ending tweens through the pool.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"

namespace {

using platform::LoopType;
using platform::SceneObject;
using platform::Vec3;
using platform::World;

// One advance of N endless move tweens (each on its own object).
void BM_TweenAdvance(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject& o = world.CreateObject("T");
        world.tweens().Move(o, {1, 2, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) world.tweens().Advance(1.0f / 60, 1.0f / 60);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenAdvance)->Arg(100)->Arg(1000)->Arg(10000);

// A punch started and run to its end, over and over: the pool reuses its slot.
void BM_TweenPunchLifetime(benchmark::State& state) {
    World world;
    SceneObject& o = world.CreateObject("T");
    for (auto _ : state) {
        world.tweens().PunchScale(o, {0.2f, 0.2f, 0.2f}, 0.1f);
        for (int f = 0; f < 6; ++f) world.tweens().Advance(1.0f / 60, 1.0f / 60);
    }
    benchmark::DoNotOptimize(o.transform().localScale());
}
BENCHMARK(BM_TweenPunchLifetime);

// Start and kill by target, the pattern of a button pressed repeatedly.
void BM_TweenStartAndKillTarget(benchmark::State& state) {
    World world;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 64; ++i) objects.push_back(&world.CreateObject("T"));
    size_t i = 0;
    for (auto _ : state) {
        SceneObject& o = *objects[i++ % objects.size()];
        world.tweens().KillTarget(o);
        world.tweens().Move(o, {0, 1, 0}, 0.3f);
    }
}
BENCHMARK(BM_TweenStartAndKillTarget);

}  // namespace
