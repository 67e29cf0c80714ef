// One navigation update of a horde converging on one moving target: our NavCrowd beside the
// stock detour crowd (default obstacle avoidance) on the same arena mesh and the same scenario.
// Every case runs the same fixed number of frames after the same warm-up, so each system is
// timed over the same stretch of the chase (spread out, converging, then packed round the target).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/math/Math.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

using platform::Vec3;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmupFrames = 120;
constexpr int kTimedFrames = 1200;

void AddBox(std::vector<float>& verts, std::vector<int>& tris, Vec3 lo, Vec3 hi) {
    const int base = static_cast<int>(verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
        verts.push_back(i & 1 ? hi.x : lo.x);
        verts.push_back(i & 2 ? hi.y : lo.y);
        verts.push_back(i & 4 ? hi.z : lo.z);
    }
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces)
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) tris.push_back(base + k);
}

// A 60 x 60 m arena with sixteen 2 x 2 m pillars and four low walls, as boxes (min, max).
std::vector<std::pair<Vec3, Vec3>> ArenaBoxes() {
    std::vector<std::pair<Vec3, Vec3>> boxes{{{-30, -1, -30}, {30, 0, 30}}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const float x = -21 + i * 14.0f, z = -21 + j * 14.0f;
            boxes.push_back({{x - 1, 0, z - 1}, {x + 1, 3, z + 1}});
        }
    boxes.push_back({{-12, 0, -0.5f}, {-4, 1.5f, 0.5f}});
    boxes.push_back({{4, 0, -0.5f}, {12, 1.5f, 0.5f}});
    boxes.push_back({{-0.5f, 0, -12}, {0.5f, 1.5f, -4}});
    boxes.push_back({{-0.5f, 0, 4}, {0.5f, 1.5f, 12}});
    return boxes;
}

const dtNavMesh& ArenaMesh() {
    static platform::NavMeshPtr mesh = [] {
        std::vector<float> verts;
        std::vector<int> tris;
        for (const auto& [lo, hi] : ArenaBoxes()) AddBox(verts, tris, lo, hi);
        return platform::NavMeshBuilder::Build(verts, tris, platform::NavBuildSettings{});
    }();
    return *mesh;
}

// The hero runs a 10 m circle at 5 m/s.
Vec3 TargetAt(int frame) {
    const float angle = frame * kDt * 0.5f;
    return {10 * std::cos(angle), 0, 10 * std::sin(angle)};
}

// Spawn points spread over the outer ring of the arena, the same for both systems.
Vec3 SpawnPoint(int i, int count) {
    const float angle = i * (6.2831853f / count) * 7.0f;
    const float radius = 18.0f + 9.0f * ((i * 37) % 100) / 100.0f;
    return {radius * std::cos(angle), 0, radius * std::sin(angle)};
}

void BM_NavCrowdConverging(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    platform::NavCrowd crowd;
    crowd.SetMesh(&ArenaMesh());
    platform::NavAgentParams params;
    params.radius = 0.5f;
    params.speed = 3.5f;
    params.acceleration = 8.0f;
    params.stoppingDistance = 1.0f;
    std::vector<platform::NavAgentHandle> ids;
    for (int i = 0; i < count; ++i) ids.push_back(crowd.Add(SpawnPoint(i, count), params));
    int frame = 0;
    auto step = [&] {
        // As game code does it: every agent is told the target's position every frame.
        const Vec3 target = TargetAt(frame++);
        for (platform::NavAgentHandle id : ids) crowd.SetDestination(id, target);
        crowd.Update(kDt);
    };
    for (int f = 0; f < kWarmupFrames; ++f) step();
    for (auto _ : state) step();
    state.counters["agents"] = count;
}

// The same chase through a world: static colliders make the mesh, agents are components that
// move their objects' transforms. Timed: the agents told the target, then NavSystem::Step.
void BM_NavSystemConverging(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    platform::World world;
    for (const auto& [lo, hi] : ArenaBoxes()) {
        auto o = std::make_unique<platform::SceneObject>("Static");
        o->SetStatic(true);
        o->transform().SetPosition((lo + hi) * 0.5f);
        auto& c = o->AddComponent<platform::Collider>();
        c.SetShape(platform::ColliderShape::Box);
        c.SetSize(hi - lo);
        world.Adopt(std::move(o));
    }
    world.navigation().BuildFromScene();
    std::vector<platform::NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
        platform::SceneObject& o = world.CreateObject("Enemy");
        o.transform().SetPosition(SpawnPoint(i, count));
        auto& a = o.AddComponent<platform::NavAgent>();
        a.stoppingDistance = 1.0f;
        agents.push_back(&a);
    }
    int frame = 0;
    auto step = [&] {
        const Vec3 target = TargetAt(frame++);
        for (platform::NavAgent* a : agents) a->SetDestination(target);
        world.navigation().Step(kDt);
    };
    for (int f = 0; f < kWarmupFrames; ++f) step();
    for (auto _ : state) step();
    state.counters["agents"] = count;
}

void BM_StockCrowdConverging(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    // dtCrowd wants a mutable mesh; it only reads it.
    crowd->init(count, 0.6f, const_cast<dtNavMesh*>(&ArenaMesh()));
    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;  // slot 0 holds the defaults dtCrowd::init sets
    const dtNavMeshQuery* query = crowd->getNavMeshQuery();
    const dtQueryFilter* filter = crowd->getFilter(0);
    const float* ext = crowd->getQueryHalfExtents();
    for (int i = 0; i < count; ++i) {
        const Vec3 s = SpawnPoint(i, count);
        const float p[3] = {s.x, s.y, s.z};
        float snapped[3];
        dtPolyRef ref = 0;
        query->findNearestPoly(p, ext, filter, &ref, snapped);
        crowd->addAgent(snapped, &params);
    }
    int frame = 0;
    Vec3 requested{1e9f, 0, 0};
    auto step = [&] {
        // The stock crowd replans on every request, so it is re-targeted only when the target
        // has moved a metre: the cheapest fair use of it.
        const Vec3 target = TargetAt(frame++);
        if (platform::Distance(target, requested) > 1.0f) {
            requested = target;
            const float p[3] = {target.x, target.y, target.z};
            float snapped[3];
            dtPolyRef ref = 0;
            query->findNearestPoly(p, ext, filter, &ref, snapped);
            for (int i = 0; i < count; ++i) crowd->requestMoveTarget(i, ref, snapped);
        }
        crowd->update(kDt, nullptr);
    };
    for (int f = 0; f < kWarmupFrames; ++f) step();
    for (auto _ : state) step();
    state.counters["agents"] = count;
}

}  // namespace

BENCHMARK(BM_NavCrowdConverging)->Arg(200)->Arg(500)->Arg(800)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavSystemConverging)->Arg(500)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockCrowdConverging)->Arg(200)->Arg(500)->Arg(800)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);
