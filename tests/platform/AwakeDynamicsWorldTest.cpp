#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/physics/internal/AwakeDynamicsWorld.h"

using platform::AwakeDynamicsWorld;

namespace {

struct Settings {
    const char* name;
    int minimumSolverBatchSize;
    bool deterministicPairs;
};

// One scene as the physics builds it: a floor and a horde of kinematic walkers, all asleep and
// flagged as PhysicsWorld flags them; a kinematic pusher kept awake; crates and balls dropped on
// them, some stacked. Built in Bullet's own world or in ours, object for object in the same order.
class Scene {
public:
    static constexpr int kWalkers = 40;

    Scene(bool ours, const Settings& s) {
        if (ours) world = std::make_unique<AwakeDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        else world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        world->setForceUpdateAllAabbs(false);
        world->getSolverInfo().m_minimumSolverBatchSize = s.minimumSolverBatchSize;
        world->getDispatchInfo().m_deterministicOverlappingPairs = s.deterministicPairs;

        AddSolid(btVector3(0, -0.5f, 0), floorShape);
        for (int i = 0; i < kWalkers; ++i) AddWalker(btVector3(float(i % 8) * 1.5f - 5, 0.6f, float(i / 8) * 1.5f - 3));
        pusher = AddBody(btVector3(-9, 0.5f, 0), crateShape, 0, DISABLE_DEACTIVATION, btCollisionObject::CF_KINEMATIC_OBJECT);
        for (int i = 0; i < 12; ++i) {
            // Crates in stacks of three over the walkers; balls beside them, never sleeping.
            btVector3 at(float(i % 4) * 1.5f - 5, 2.0f + float(i / 4) * 0.85f, float(i % 2) * 1.5f - 3);
            AddBody(at, crateShape, 1, ACTIVE_TAG);
            AddBody(at + btVector3(0.7f, 1, 0.2f), ballShape, 0.5f, DISABLE_DEACTIVATION);
        }
        // Away from the rest, a stack that comes to rest and sleeps.
        for (int i = 0; i < 2; ++i) AddBody(btVector3(12, 0.5f + float(i) * 0.9f, 8), crateShape, 1, ACTIVE_TAG);
    }

    ~Scene() {
        for (auto& o : objects)
            if (o) world->removeCollisionObject(o.get());
    }

    // The frame's script, then one step as PhysicsWorld takes it.
    void Frame(int frame) {
        const float h = 1.0f / 60.0f;
        btTransform t = pusher->getWorldTransform();
        t.setOrigin(t.getOrigin() + btVector3(0.05f, 0, 0));
        pusher->setWorldTransform(t);
        if (frame == 40) Remove(6);                  // a walker leaves; the last object takes its slot
        if (frame == 70) Throw(12);                  // a walker becomes a dynamic body
        if (frame == 100) Remove(kWalkers + 4);      // a crate leaves
        if (frame == 130) {
            // A crate lands on a walker made after it: the walker is the second body of
            // their contact.
            AddBody(btVector3(8, 1.9f, 8), crateShape, 1, DISABLE_DEACTIVATION);
            AddSolid(btVector3(3, 0.5f, 4), crateShape);  // joins, then is put to sleep
            AddWalker(btVector3(8, 0.6f, 8));
            lateWalker = objects.size() - 1;
        }
        if (frame == 200) Throw(lateWalker);         // the walker that joined late, thrown too
        world->stepSimulation(h, 0, h);
    }

    btCollisionObject* AddSolid(const btVector3& at, btCollisionShape& shape) {
        auto co = std::make_unique<btCollisionObject>();
        co->setCollisionShape(&shape);
        co->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        co->setCollisionFlags(co->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world->addCollisionObject(co.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        co->forceActivationState(ISLAND_SLEEPING);
        objects.push_back(std::move(co));
        return objects.back().get();
    }

    void AddWalker(const btVector3& at) {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &walkerShape);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), at);
        auto rb = std::make_unique<btRigidBody>(info);
        rb->forceActivationState(ISLAND_SLEEPING);
        rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_STATIC_OBJECT);
        world->addRigidBody(rb.get(), btBroadphaseProxy::StaticFilter,
                            btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects.push_back(std::move(rb));
    }

    btRigidBody* AddBody(const btVector3& at, btCollisionShape& shape, float mass, int activation, int flags = 0) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion(0.1f, 0.2f, 0, 1).normalized(), at);
        info.m_friction = 0.6f;
        auto rb = std::make_unique<btRigidBody>(info);
        rb->forceActivationState(activation);
        rb->setCollisionFlags(rb->getCollisionFlags() | flags);
        btRigidBody* body = rb.get();
        objects.push_back(std::move(rb));
        world->addRigidBody(body);
        return body;
    }

    void Remove(size_t i) {
        world->removeCollisionObject(objects[i].get());
        objects[i].reset();
    }

    // As RebuildBody does: the kinematic body leaves and a dynamic one joins in its place.
    void Throw(size_t i) {
        const btTransform at = objects[i]->getWorldTransform();
        Remove(i);
        btRigidBody* body = AddBody(at.getOrigin(), walkerShape, 2, DISABLE_DEACTIVATION);
        body->setLinearVelocity(btVector3(6, 5, 1));
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btBoxShape floorShape{btVector3(20, 0.5f, 20)};
    btBoxShape crateShape{btVector3(0.4f, 0.4f, 0.4f)};
    btSphereShape ballShape{0.3f};
    btCapsuleShape walkerShape{0.3f, 1.0f};
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // in the order made; null once removed
    btRigidBody* pusher = nullptr;
    size_t lateWalker = 0;
    std::unique_ptr<btDiscreteDynamicsWorld> world;  // destroyed first, while its objects live
};

void ExpectSameVector(const btVector3& a, const btVector3& b, const char* what, size_t i) {
    EXPECT_TRUE(a.x() == b.x() && a.y() == b.y() && a.z() == b.z())
        << what << " of object " << i << ": " << a.x() << " " << a.y() << " " << a.z() << " against " << b.x() << " "
        << b.y() << " " << b.z();
}

// Every field the step reads or writes, compared exactly, object for object.
void ExpectSameObjects(const Scene& bullet, const Scene& ours, int frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    ASSERT_EQ(bullet.objects.size(), ours.objects.size());
    for (size_t i = 0; i < bullet.objects.size(); ++i) {
        const btCollisionObject* a = bullet.objects[i].get();
        const btCollisionObject* b = ours.objects[i].get();
        ASSERT_EQ(a == nullptr, b == nullptr);
        if (!a) continue;
        ASSERT_EQ(a->getWorldArrayIndex(), b->getWorldArrayIndex()) << i;
        ExpectSameVector(a->getWorldTransform().getOrigin(), b->getWorldTransform().getOrigin(), "position", i);
        for (int r = 0; r < 3; ++r)
            ExpectSameVector(a->getWorldTransform().getBasis()[r], b->getWorldTransform().getBasis()[r], "rotation", i);
        ExpectSameVector(a->getInterpolationWorldTransform().getOrigin(), b->getInterpolationWorldTransform().getOrigin(),
                         "interpolated position", i);
        ExpectSameVector(a->getInterpolationLinearVelocity(), b->getInterpolationLinearVelocity(),
                         "interpolated velocity", i);
        EXPECT_EQ(a->getActivationState(), b->getActivationState()) << i;
        EXPECT_EQ(a->getDeactivationTime(), b->getDeactivationTime()) << i;
        EXPECT_EQ(a->getIslandTag(), b->getIslandTag()) << i;
        EXPECT_EQ(a->getCompanionId(), b->getCompanionId()) << i;
        EXPECT_EQ(a->getHitFraction(), b->getHitFraction()) << i;
        ExpectSameVector(a->getBroadphaseHandle()->m_aabbMin, b->getBroadphaseHandle()->m_aabbMin, "bounds", i);
        ExpectSameVector(a->getBroadphaseHandle()->m_aabbMax, b->getBroadphaseHandle()->m_aabbMax, "bounds", i);
        if (const btRigidBody* ra = btRigidBody::upcast(a)) {
            const btRigidBody* rb = btRigidBody::upcast(b);
            ExpectSameVector(ra->getLinearVelocity(), rb->getLinearVelocity(), "velocity", i);
            ExpectSameVector(ra->getAngularVelocity(), rb->getAngularVelocity(), "spin", i);
        }
    }
    const int manifolds = bullet.dispatcher.getNumManifolds();
    ASSERT_EQ(manifolds, ours.dispatcher.getNumManifolds());
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* a = bullet.dispatcher.getManifoldByIndexInternal(m);
        const btPersistentManifold* b = ours.dispatcher.getManifoldByIndexInternal(m);
        ASSERT_EQ(a->getNumContacts(), b->getNumContacts()) << "manifold " << m;
        for (int c = 0; c < a->getNumContacts(); ++c)
            EXPECT_EQ(a->getContactPoint(c).m_appliedImpulse, b->getContactPoint(c).m_appliedImpulse)
                << "manifold " << m << " contact " << c;
    }
}

// The step walks only the awake few, and leaves every object as Bullet's own world does, to
// the bit: through contacts with the sleeping horde, islands falling asleep, objects leaving
// (the last one moving into the slot) and walkers thrown, whatever way the solver batches.
TEST(AwakeDynamicsWorld, StepsAsBulletsOwnWorldWhileWalkingOnlyTheAwake) {
    for (const Settings& s : {Settings{"default batches", 128, false}, Settings{"an island at a time", 1, false},
                              Settings{"deterministic pairs", 128, true}}) {
        SCOPED_TRACE(s.name);
        Scene bullet(false, s), ours(true, s);
        bool walkerTouched = false, crateSlept = false;
        for (int frame = 0; frame < 300; ++frame) {
            bullet.Frame(frame);
            ours.Frame(frame);
            ExpectSameObjects(bullet, ours, frame);
            if (::testing::Test::HasFailure()) return;
            for (int m = 0; m < bullet.dispatcher.getNumManifolds(); ++m) {
                const btPersistentManifold* p = bullet.dispatcher.getManifoldByIndexInternal(m);
                if (p->getNumContacts() > 0 && (p->getBody0()->getCollisionShape() == &bullet.walkerShape) !=
                                                   (p->getBody1()->getCollisionShape() == &bullet.walkerShape))
                    walkerTouched = true;
            }
            for (auto& o : bullet.objects)
                if (o && o->getCollisionShape() == &bullet.crateShape && o->getActivationState() == ISLAND_SLEEPING &&
                    !o->isStaticOrKinematicObject())
                    crateSlept = true;
        }
        EXPECT_TRUE(walkerTouched) << "the scene brings bodies against the sleeping walkers";
        EXPECT_TRUE(crateSlept) << "the scene lets an island fall asleep";

        // Left off: the floor, the solid that joined later and every walker still kinematic.
        const auto& stepped = static_cast<AwakeDynamicsWorld&>(*ours.world).stepped();
        for (const btCollisionObject* o : stepped)
            EXPECT_TRUE(!o->isStaticOrKinematicObject() || o == ours.pusher) << "object " << o->getWorldArrayIndex();
        for (size_t i = 1; i < stepped.size(); ++i)
            EXPECT_LT(stepped[i - 1]->getWorldArrayIndex(), stepped[i]->getWorldArrayIndex());
    }
}

}  // namespace
