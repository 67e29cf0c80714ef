// Bullet's step with a few thrown bodies among a sleeping horde, in Bullet's own dynamics world
// and in ours (internal/AwakeDynamicsWorld), which walks only the objects that can move. The
// horde is flagged as PhysicsWorld flags it: kinematic walkers marked static as well, plain
// solids kinematic, all asleep; they join in a shuffled order, so that walking the world's
// array reads them scattered over the heap, as a game's allocations leave them.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/internal/AwakeDynamicsWorld.h"

namespace {

constexpr int kThrown = 48;  // dynamic bodies in flight, as a blast leaves them in the horde bench

struct Horde {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btBoxShape floorShape{btVector3(100, 0.5f, 100)};
    btBoxShape solidShape{btVector3(0.5f, 1, 0.5f)};
    btCapsuleShape walkerShape{0.3f, 1.0f};
    btSphereShape thrownShape{0.4f};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btDiscreteDynamicsWorld> world;  // destroyed first, while its objects live

    Horde(bool ours, int walkers) {
        broadphase.m_deferedcollide = true;
        if (ours)
            world = std::make_unique<platform::AwakeDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        else
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        world->setForceUpdateAllAabbs(false);

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> spread(-90, 90);
        std::vector<std::unique_ptr<btCollisionObject>> sleepers;
        for (int i = 0; i < walkers; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &walkerShape);
            info.m_startWorldTransform.setOrigin(btVector3(spread(rng), 0.8f, spread(rng)));
            auto rb = std::make_unique<btRigidBody>(info);
            rb->forceActivationState(ISLAND_SLEEPING);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                                  btCollisionObject::CF_STATIC_OBJECT);
            sleepers.push_back(std::move(rb));
        }
        for (int i = 0; i < walkers / 2; ++i) {
            auto co = std::make_unique<btCollisionObject>();
            co->setCollisionShape(&solidShape);
            co->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(spread(rng), 1, spread(rng))));
            co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            sleepers.push_back(std::move(co));
        }
        std::shuffle(sleepers.begin(), sleepers.end(), rng);

        auto floor = std::make_unique<btCollisionObject>();
        floor->setCollisionShape(&floorShape);
        floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        floor->setCollisionFlags(floor->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        sleepers.insert(sleepers.begin(), std::move(floor));
        for (auto& s : sleepers) {
            if (btRigidBody* rb = btRigidBody::upcast(s.get())) {
                world->addRigidBody(rb, btBroadphaseProxy::StaticFilter,
                                    btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            } else {
                world->addCollisionObject(s.get(), btBroadphaseProxy::StaticFilter,
                                          btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
                s->forceActivationState(ISLAND_SLEEPING);
            }
            objects.push_back(std::move(s));
        }
        // The thrown ones land among the walkers of the middle and keep moving.
        for (int i = 0; i < kThrown; ++i) {
            btVector3 inertia;
            thrownShape.calculateLocalInertia(2, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(2, nullptr, &thrownShape, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(float(i % 8) * 2 - 8, 1.5f, float(i / 8) * 2 - 6));
            auto rb = std::make_unique<btRigidBody>(info);
            rb->forceActivationState(DISABLE_DEACTIVATION);
            world->addRigidBody(rb.get());
            rb->setLinearVelocity(btVector3(float(i % 3) - 1, 4, float(i % 5) - 2));
            objects.push_back(std::move(rb));
        }
    }

    ~Horde() {
        for (auto& o : objects) world->removeCollisionObject(o.get());
    }
};

// range(0): 0 Bullet's own world, 1 ours; range(1): walkers (and half as many solids).
void BM_DynamicsStepAmongSleepers(benchmark::State& state) {
    Horde horde(state.range(0) == 1, static_cast<int>(state.range(1)));
    const float h = 1.0f / 120.0f;
    for (int i = 0; i < 60; ++i) horde.world->stepSimulation(h, 0, h);  // contacts made, pools grown
    state.counters["manifolds"] = horde.dispatcher.getNumManifolds();
    for (auto _ : state) horde.world->stepSimulation(h, 0, h);
}
BENCHMARK(BM_DynamicsStepAmongSleepers)
    ->ArgNames({"ours", "walkers"})
    ->ArgsProduct({{0, 1}, {500, 2000}})
    ->Iterations(600)  // the same five seconds of flight and landing in both worlds
    ->Unit(benchmark::kMicrosecond);

}  // namespace
