// One frame of a level in play: N Academics of the shipped template chasing the hero over the arena's walkable mesh
// (their targets renewed at their authored intervals, their attack steps in the frame
// dispatcher), the game state, the blood pools and the HUD with its enemy counter. The hero
// circles the arena's centre so the horde keeps walking instead of packing round a still
// target. Each repetition builds a fresh level, warms it up, then times single frames.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "BenchLevel.h"
#include "enemies/Blood.h"
#include "enemies/Enemy.h"
#include "enemies/Spawn.h"
#include "hero/Hero.h"
#include "platform/media/ParticleEffect.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "round/UIManager.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmupFrames = 60;
constexpr int kTimedFrames = 600;


void BM_LevelFrameWithEnemies(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    benchlevel::StartRound(count);
    platform::World world;
    benchlevel::BuildLevel(world);
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    SceneObject& counter = world.CreateObject("amountEnemies", &canvas);
    counter.AddComponent<platform::RectTransform>();
    auto& counterText = counter.AddComponent<platform::Text>();
    auto& hud = world.CreateObject("UIManager").AddComponent<game::UIManager>();
    hud._textsMesh.amountEnemies = &counterText;
    SceneObject& heroObject = world.CreateObject("Hero");
    auto& hero = heroObject.AddComponent<game::Hero>();
    hero.floatingValue._health = 1e9f;
    SceneObject& bloodObject = world.CreateObject("Blood");
    for (int k = 0; k < 4; ++k) world.CreateObject("Pool" + std::to_string(k), &bloodObject);
    bloodObject.AddComponent<game::Blood>();

    for (int i = 0; i < count; ++i) {
        auto tree = benchlevel::EnemyTree(world, "Enemy_Academic", i, 1e6f);
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float radius = 14.0f + static_cast<float>(i % 10);
        tree->transform().SetPosition({radius * std::cos(angle), 0, radius * std::sin(angle)});
        world.Adopt(std::move(tree));
    }

    int frame = 0;
    auto step = [&] {
        const float t = static_cast<float>(frame++) * kDt;
        heroObject.transform().SetPosition({6 * std::cos(0.3f * t), 0, 6 * std::sin(0.3f * t)});
        world.Step(kDt);
    };
    for (int i = 0; i < kWarmupFrames; ++i) step();
    for (auto _ : state) step();
    state.counters["enemies"] = static_cast<double>(count);
}

}  // namespace

BENCHMARK(BM_LevelFrameWithEnemies)
    ->Arg(300)
    ->Arg(600)
    ->Iterations(kTimedFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
