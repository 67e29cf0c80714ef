// Shipped levels as the headless runner plays them: the map's scene with its arena, spawner
// and hero, the level's wave record, the fixed step of 1/60 s. BM_MapLevel/map/level/held:
//   held 0: the round as it opens, the hero scanning and firing at the wave coming in;
//   held 1: the level once the spawner has placed its whole wave round a hero that holds its
//           fire and takes no harm; the blasts of the shots that hit it thin the crowd.
// Counters: `realTime` (simulated seconds per second of wall time), the live enemies and the
// time of the frame's navigation and physics, in microseconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "BenchLevel.h"
#include "hero/Hero.h"
#include "hero/HeroTurret.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr double kStep = 1.0 / 60.0;       // the runner's fixed step, in seconds
constexpr double kOpeningSeconds = 10.0;   // of play before a held-0 run is timed
constexpr double kPlacingSeconds = 240.0;  // at most, for the spawner to place a whole wave

struct MapLevel {
    platform::World world;
    data::Content content;

    MapLevel(int map, int level, bool held) {
        platform::RegisterBuiltins();
        game::RegisterGameTypes(content);
        content.Load(ARENA_BENCH_ASSETS, world);
        game::Home::mapID = map;
        game::GameManager::Level = level - 1;
        game::UIManager::PlayGame = false;
        world.LoadSceneNow(map);
        world.Step(kStep);
        // The hero's scan starts a moment after the first frame; a hold asked before would be
        // undone by it.
        Run(game::HeroTurret::kStartDelay + kStep);
        if (game::UIManager* ui = game::UIManager::Singleton.get()) ui->TapToStart();
        if (!held) {
            Run(kOpeningSeconds);
            return;
        }
        // Kept from harm through the timed frames too: a hero that died would clear the field.
        if (game::Hero* hero = game::Hero::Singleton.get()) hero->immortal = true;
        if (game::HeroTurret* turret = game::HeroTurret::Singleton.get()) turret->IsCheck(false);
        for (double t = 0; t < kPlacingSeconds && Placed() < game::Spawn::amountEnemies; t += kStep) world.Step(kStep);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += kStep) world.Step(kStep);
    }
    // Enemies on the field and those already killed (the Goons' rockets blast the crowd round
    // the hero even while it holds its fire).
    int32_t Placed() const {
        const game::GameManager* manager = game::GameManager::Singleton.get();
        return Live() + (manager ? manager->amountDeadEnemies() : 0);
    }
    int32_t Live() const {
        const game::Spawn* spawn = game::Spawn::Singleton.get();
        return spawn ? spawn->LiveEnemies() : 0;
    }
};

void BM_MapLevel(benchmark::State& state) {
    MapLevel level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    const platform::NavSystem& nav = level.world.navigation();
    const platform::PhysicsWorld& physics = level.world.physics();
    double frameSeconds = 0, navSeconds = 0, physicsSeconds = 0, live = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        level.world.Step(kStep);
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        navSeconds += nav.lastStepSeconds();
        physicsSeconds += physics.lastStepSeconds();
        live += level.Live();
        ++frames;
    }
    const double n = static_cast<double>(frames);
    state.counters["realTime"] = kStep * n / frameSeconds;
    state.counters["enemies"] = live / n;
    state.counters["nav"] = 1e6 * navSeconds / n;
    state.counters["physics"] = 1e6 * physicsSeconds / n;
    game::UIManager::PlayGame = false;
}

}  // namespace

// Ten seconds of frames each: map 1's first levels as they open, map 3's largest wave whole.
BENCHMARK(BM_MapLevel)
    ->ArgNames({"map", "level", "held"})
    ->Args({1, 1, 0})
    ->Args({1, 3, 0})
    ->Args({3, 15, 0})
    ->Args({3, 15, 1})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
