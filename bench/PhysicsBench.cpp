// Physics costs per call: sphere overlap queries in a crowded arena, ray casts, and the
// physics step with many colliders moved by game code each frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsEngine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

// A fixed pseudo-random sequence, so every run places the same colliders.
struct Lcg {
    uint32_t state = 12345;
    float Next01() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }
};

constexpr float kArenaHalf = 32;  // colliders spread over a 64 m x 64 m floor

enum class Mix { Mixed, Capsules };

// `count` colliders on the arena floor, some on layer 1; returns their objects.
std::vector<SceneObject*> Populate(World& w, int count, Mix mix) {
    Lcg rng;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < count; ++i) {
        auto o = std::make_unique<SceneObject>("c");
        o->SetLayer(i % 4 == 0 ? 1 : 0);
        o->transform().SetPosition({rng.Range(-kArenaHalf, kArenaHalf), 1, rng.Range(-kArenaHalf, kArenaHalf)});
        auto& c = o->AddComponent<Collider>();
        int kind = mix == Mix::Capsules ? 1 : i % 3;
        c.SetShape(kind == 0 ? ColliderShape::Sphere : (kind == 1 ? ColliderShape::Capsule : ColliderShape::Box));
        c.SetRadius(0.5f);
        c.SetHeight(2);
        c.SetSize({1, 2, 1});
        c.SetTrigger(i % 10 == 0);
        objects.push_back(&w.Adopt(std::move(o)));
    }
    return objects;
}

std::vector<Vec3> QueryPoints() {
    Lcg rng{777};
    std::vector<Vec3> points(256);
    for (Vec3& p : points) p = {rng.Range(-kArenaHalf, kArenaHalf), 1, rng.Range(-kArenaHalf, kArenaHalf)};
    return points;
}

void OverlapSphere(benchmark::State& state, int count, Mix mix, uint32_t mask = PhysicsWorld::kAllLayers) {
    World w;
    Populate(w, count, mix);
    const std::vector<Vec3> points = QueryPoints();
    std::vector<Collider*> out;
    size_t i = 0, found = 0;
    for (auto _ : state) {
        w.physics().OverlapSphere(points[i++ & 255], 2.5f, mask, out);
        found += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

void BM_OverlapSphere_1000Mixed(benchmark::State& state) { OverlapSphere(state, 1000, Mix::Mixed); }
void BM_OverlapSphere_500Capsules(benchmark::State& state) { OverlapSphere(state, 500, Mix::Capsules); }
// Game queries ask for one or two layers (the hero's scan: enemies only); here the quarter of
// the colliders on layer 1.
void BM_OverlapSphere_1000Mixed_OneLayer(benchmark::State& state) { OverlapSphere(state, 1000, Mix::Mixed, 1u << 1); }

void BM_Raycast_1000Mixed(benchmark::State& state) {
    World w;
    Populate(w, 1000, Mix::Mixed);
    const std::vector<Vec3> points = QueryPoints();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        Vec3 from = points[i & 255], to = points[(i * 7 + 3) & 255];
        ++i;
        RaycastHit hit;
        hits += w.physics().Raycast(from, to - from, 30, PhysicsWorld::kAllLayers, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}

// 1,000 colliders without bodies (moved by game code, as agents are); Arg movers of them are
// moved before each step. A tenth are triggers, so the step also finds trigger pairs. With a
// dynamic body (a thrown enemy) in the world, Bullet steps as well.
void Step1000Kinematic(benchmark::State& state, bool withDynamicBody) {
    World w;
    std::vector<SceneObject*> objects = Populate(w, 1000, Mix::Mixed);
    if (withDynamicBody) {
        auto o = std::make_unique<SceneObject>("thrown");
        o->transform().SetPosition({0, 50, 0});
        auto& c = o->AddComponent<Collider>();
        c.SetShape(ColliderShape::Capsule);
        o->AddComponent<Rigidbody>().useGravity = false;
        w.Adopt(std::move(o));
    }
    const int movers = static_cast<int>(state.range(0));
    PhysicsEngine::Step(w.physics(), 1.0f / 60);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        float dx = (frame & 1) ? 0.05f : -0.05f;
        for (int i = 0; i < movers; ++i) objects[static_cast<size_t>(i)]->transform().Translate({dx, 0, 0});
        PhysicsEngine::Step(w.physics(), 1.0f / 60);
    }
}

void BM_Step_1000Kinematic(benchmark::State& state) { Step1000Kinematic(state, false); }
void BM_Step_1000Kinematic_WithDynamicBody(benchmark::State& state) { Step1000Kinematic(state, true); }

}  // namespace

BENCHMARK(BM_OverlapSphere_1000Mixed);
BENCHMARK(BM_OverlapSphere_1000Mixed_OneLayer);
BENCHMARK(BM_OverlapSphere_500Capsules);
BENCHMARK(BM_Raycast_1000Mixed);
BENCHMARK(BM_Step_1000Kinematic)->Arg(0)->Arg(100)->Arg(250)->Arg(1000);
BENCHMARK(BM_Step_1000Kinematic_WithDynamicBody)->Arg(0)->Arg(100);
