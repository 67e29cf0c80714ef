// Bullet's narrow phase over the pairs a blast leaves: thrown capsules flying low through a
// packed horde of sleeping kinematic walkers whose broadphase boxes are padded, as the physics
// pads them, so that the pair cache holds many pairs whose shapes stand apart. One substep with
// Bullet's own near callback and with ours (internal/QuietNarrowPhase), which passes over the
// pairs that cannot change.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/internal/AwakeDynamicsWorld.h"
#include "platform/physics/internal/QuietNarrowPhase.h"

namespace {

constexpr int kSide = 40;         // walkers on a side of the packed square
constexpr float kSpacing = 1.1f;  // metres between walkers' axes
constexpr float kPadding = 0.6f;  // of a walker's broadphase box, each side
constexpr int kThrown = 48;

struct ThrownHorde {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btCapsuleShape walkerShape{0.3f, 1.0f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<platform::AwakeDynamicsWorld> world;  // destroyed first, while its bodies live

    explicit ThrownHorde(bool quiet) {
        broadphase.m_deferedcollide = true;
        world = std::make_unique<platform::AwakeDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        world->setForceUpdateAllAabbs(false);
        world->setGravity(btVector3(0, 0, 0));
        if (quiet) dispatcher.setNearCallback(&platform::QuietNarrowPhase::Meet);
        const float half = 0.5f * kSpacing * (kSide - 1);
        for (int i = 0; i < kSide * kSide; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &walkerShape);
            info.m_startWorldTransform.setOrigin(
                btVector3(float(i % kSide) * kSpacing - half, 0.8f, float(i / kSide) * kSpacing - half));
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                                  btCollisionObject::CF_STATIC_OBJECT);
            world->addRigidBody(rb.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            rb->forceActivationState(ISLAND_SLEEPING);
            btVector3 mn, mx;
            walkerShape.getAabb(rb->getWorldTransform(), mn, mx);
            const btVector3 pad(kPadding, kPadding, kPadding);
            broadphase.setAabb(rb->getBroadphaseHandle(), mn - pad, mx + pad, &dispatcher);
            bodies.push_back(std::move(rb));
        }
        // Head high, between the walkers' rows and across them, so that they pass close to
        // many and touch some.
        for (int i = 0; i < kThrown; ++i) {
            btVector3 inertia;
            walkerShape.calculateLocalInertia(2, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(2, nullptr, &walkerShape, inertia);
            info.m_startWorldTransform.setOrigin(
                btVector3(float(i % 8) * 3.3f - 12, 1.9f + float(i % 3) * 0.4f, float(i / 8) * 3.3f - 9));
            auto rb = std::make_unique<btRigidBody>(info);
            world->addRigidBody(rb.get());
            rb->forceActivationState(DISABLE_DEACTIVATION);
            rb->setLinearVelocity(btVector3(float(i % 5) - 2, 0, float(i % 7) - 3));
            bodies.push_back(std::move(rb));
        }
    }

    ~ThrownHorde() {
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }
};

// range(0): 0 Bullet's own near callback, 1 ours.
void BM_NarrowPhaseAmongPaddedWalkers(benchmark::State& state) {
    ThrownHorde horde(state.range(0) == 1);
    const float h = 1.0f / 120.0f;
    for (int i = 0; i < 30; ++i) horde.world->stepSimulation(h, 0, h);  // pairs and manifolds made
    for (auto _ : state) horde.world->stepSimulation(h, 0, h);
    state.counters["manifolds"] = horde.dispatcher.getNumManifolds();
    state.counters["pairs"] = horde.broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}
BENCHMARK(BM_NarrowPhaseAmongPaddedWalkers)
    ->ArgNames({"quiet"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(480)  // the same four seconds of flight in both
    ->Unit(benchmark::kMicrosecond);

}  // namespace
