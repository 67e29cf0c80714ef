// Physics through a real world: shapes, queries, trigger entries, bodies and the static
// geometry handed to navigation.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/io/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsMemory.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerLayers.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Builds the object detached, so its collider joins the physics with its fields already set.
template <class F>
SceneObject& Spawn(World& w, std::string name, Vec3 position, F&& setUp, int layer = 0) {
    auto o = std::make_unique<SceneObject>(std::move(name));
    o->SetLayer(layer);
    o->transform().SetPosition(position);
    setUp(*o);
    return w.Adopt(std::move(o));
}

auto Sphere(float radius, bool trigger = false) {
    return [=](SceneObject& o) {
        auto& c = o.AddComponent<Collider>();
        c.SetShape(ColliderShape::Sphere);
        c.SetRadius(radius);
        c.SetTrigger(trigger);
    };
}

auto Box(Vec3 size, bool trigger = false) {
    return [=](SceneObject& o) {
        auto& c = o.AddComponent<Collider>();
        c.SetShape(ColliderShape::Box);
        c.SetSize(size);
        c.SetTrigger(trigger);
    };
}

void Frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.Step(kFrame);
}

std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->object().name());
    return out;
}

// Writes "listener<other" for each trigger entry its object hears, and may act on it.
class EntryLog final : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        if (log) log->push_back(object().name() + "<" + other.object().name());
        if (onEnter) onEnter(other);
    }
};

EntryLog& Listen(SceneObject& o, std::vector<std::string>& log) {
    auto& l = o.AddComponent<EntryLog>();
    l.log = &log;
    return l;
}

}  // namespace

// --- Shapes --------------------------------------------------------------------------------

TEST(PhysicsShape, OverlapTestsAgreeWithTheGeometry) {
    const Quat turned = Quat::Euler(0, 45, 0);
    struct Case {
        const char* what;
        PhysicsShape a, b;
        bool overlap;
    };
    const Case cases[] = {
        {"spheres touching", PhysicsShape::Sphere({0, 0, 0}, 1), PhysicsShape::Sphere({2, 0, 0}, 1), true},
        {"spheres apart", PhysicsShape::Sphere({0, 0, 0}, 1), PhysicsShape::Sphere({2.01f, 0, 0}, 1), false},
        {"sphere by a box corner, outside", PhysicsShape::Sphere({1.7f, 1.7f, 0}, 0.9f),
         PhysicsShape::Box({0, 0, 0}, {}, {1, 1, 1}), false},
        {"sphere on a box face", PhysicsShape::Sphere({1.9f, 0, 0}, 1), PhysicsShape::Box({0, 0, 0}, {}, {1, 1, 1}),
         true},
        {"sphere beside a turned box's corner", PhysicsShape::Sphere({1.3f, 0, 0}, 0.1f),
         PhysicsShape::Box({0, 0, 0}, turned, {1, 1, 1}), true},
        {"sphere past a turned box's face", PhysicsShape::Sphere({1.0f, 0, 1.0f}, 0.35f),
         PhysicsShape::Box({0, 0, 0}, turned, {1, 1, 1}), false},
        {"capsules crossing", PhysicsShape::Capsule({0, 0, 0}, {}, 0.1f, 1),
         PhysicsShape::Capsule({0, 0, 0}, Quat::Euler(90, 0, 0), 0.1f, 1), true},
        {"parallel capsules apart", PhysicsShape::Capsule({0, 0, 0}, {}, 0.5f, 1),
         PhysicsShape::Capsule({1.1f, 0, 0}, {}, 0.5f, 1), false},
        {"capsule cap over a box", PhysicsShape::Capsule({0, 2.4f, 0}, {}, 0.5f, 1),
         PhysicsShape::Box({0, 0, 0}, {}, {1, 1, 1}), true},
        {"capsule side by a turned box", PhysicsShape::Capsule({1.5f, 0, 0}, {}, 0.05f, 1),
         PhysicsShape::Box({0, 0, 0}, turned, {1, 1, 1}), false},
        {"lying capsule through a box", PhysicsShape::Capsule({0, 0, 0}, Quat::Euler(0, 0, 90), 0.1f, 5),
         PhysicsShape::Box({0, 0, 0}, {}, {0.2f, 0.2f, 0.2f}), true},
        {"boxes on an edge-to-edge gap", PhysicsShape::Box({0, 0, 0}, turned, {1, 1, 1}),
         PhysicsShape::Box({2.9f, 0, 0}, turned, {1, 1, 1}), false},
        {"boxes edge into edge", PhysicsShape::Box({0, 0, 0}, turned, {1, 1, 1}),
         PhysicsShape::Box({2.8f, 0, 0}, turned, {1, 1, 1}), true},
        {"box corner into a face", PhysicsShape::Box({0, 0, 0}, {}, {1, 1, 1}),
         PhysicsShape::Box({2.3f, 0, 0}, turned, {1, 1, 1}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlap) << c.what;
        EXPECT_EQ(c.b.Overlaps(c.a), c.overlap) << c.what << " (swapped)";
    }
}

TEST(PhysicsShape, RaysEnterAtTheSurfaceAndPassOutFromInside) {
    struct Case {
        const char* what;
        PhysicsShape shape;
        Vec3 origin, direction;
        bool hit;
        float distance;
        Vec3 normal;
    };
    const Case cases[] = {
        {"sphere head on", PhysicsShape::Sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, true, 4, {0, 0, -1}},
        {"sphere missed", PhysicsShape::Sphere({0, 1.01f, 5}, 1), {0, 0, 0}, {0, 0, 1}, false, 0, {}},
        {"sphere behind", PhysicsShape::Sphere({0, 0, -5}, 1), {0, 0, 0}, {0, 0, 1}, false, 0, {}},
        {"from inside a sphere", PhysicsShape::Sphere({0, 0, 0}, 1), {0, 0, 0}, {0, 0, 1}, false, 0, {}},
        {"capsule side", PhysicsShape::Capsule({0, 0, 5}, {}, 0.5f, 1), {0, 0.5f, 0}, {0, 0, 1}, true, 4.5f,
         {0, 0, -1}},
        {"capsule cap from above", PhysicsShape::Capsule({0, 0, 0}, {}, 0.5f, 1), {0, 5, 0}, {0, -1, 0}, true,
         3.5f, {0, 1, 0}},
        {"turned box face", PhysicsShape::Box({0, 0, 10}, Quat::Euler(0, 90, 0), {2, 1, 1}), {0, 0, 0}, {0, 0, 1},
         true, 8, {0, 0, -1}},
        {"box out of reach", PhysicsShape::Box({0, 0, 10}, {}, {1, 1, 1}), {0, 0, 0}, {0, 0, 1}, true, 9, {0, 0, -1}},
        {"from inside a box", PhysicsShape::Box({0, 0, 0}, {}, {1, 1, 1}), {0, 0, 0}, {1, 0, 0}, false, 0, {}},
    };
    for (const Case& c : cases) {
        float d = -1;
        Vec3 n;
        bool hit = c.shape.Raycast(c.origin, c.direction, 100, d, n);
        ASSERT_EQ(hit, c.hit) << c.what;
        if (!hit) continue;
        EXPECT_NEAR(d, c.distance, 1e-4) << c.what;
        EXPECT_NEAR(n.x, c.normal.x, 1e-4) << c.what;
        EXPECT_NEAR(n.y, c.normal.y, 1e-4) << c.what;
        EXPECT_NEAR(n.z, c.normal.z, 1e-4) << c.what;
    }
    float d;
    Vec3 n;
    EXPECT_FALSE(PhysicsShape::Box({0, 0, 10}, {}, {1, 1, 1}).Raycast({0, 0, 0}, {0, 0, 1}, 8.99f, d, n));
}

// --- Queries -------------------------------------------------------------------------------

TEST(PhysicsQueries, OverlapSphereKeepsCreationOrderAndHonoursMasksAndActivity) {
    World w;
    // Created out of spatial order, on several layers; the query centre is at the origin.
    Spawn(w, "far", {5, 0, 0}, Sphere(0.5f));
    Spawn(w, "trigger", {0.5f, 0, 0}, Sphere(0.3f, true));
    Spawn(w, "box", {0, 0, 1.2f}, Box({1, 1, 1}));
    Spawn(w, "layer3", {0, 0.5f, 0}, Sphere(0.3f), 3);
    SceneObject& inactive = Spawn(w, "inactive", {0, -0.5f, 0}, Sphere(0.3f));
    SceneObject& disabled = Spawn(w, "disabled", {-0.5f, 0, 0}, Sphere(0.3f));
    Spawn(w, "edge", {-1.5f, 0, 0}, Sphere(0.5f));  // touches the query sphere exactly
    inactive.SetActive(false);
    disabled.GetComponent<Collider>()->SetEnabled(false);

    std::vector<Collider*> out;
    w.physics().OverlapSphere({0, 0, 0}, 1, PhysicsWorld::kAllLayers, out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"trigger", "box", "layer3", "edge"}));

    w.physics().OverlapSphere({0, 0, 0}, 1, ~(1u << 3), out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"trigger", "box", "edge"}));
    w.physics().OverlapSphere({0, 0, 0}, 1, 1u << 3, out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"layer3"}));

    // Back in the physics: found again, still in creation order.
    inactive.SetActive(true);
    disabled.GetComponent<Collider>()->SetEnabled(true);
    w.physics().OverlapSphere({0, 0, 0}, 1, PhysicsWorld::kAllLayers, out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"trigger", "box", "layer3", "inactive", "disabled", "edge"}));
}

TEST(PhysicsQueries, QueriesSeeTransformChangesMadeSinceTheLastStep) {
    World w;
    SceneObject& parent = w.CreateObject("parent");
    SceneObject& mover = Spawn(w, "mover", {10, 0, 0}, Sphere(0.5f));
    auto child = std::make_unique<SceneObject>("child");
    child->transform().SetLocalPosition({0, 0, 3});
    Sphere(0.5f)(*child);
    w.Adopt(std::move(child), &parent);

    std::vector<Collider*> out;
    w.physics().OverlapSphere({0, 0, 0}, 1, PhysicsWorld::kAllLayers, out);
    EXPECT_TRUE(out.empty());

    mover.transform().SetPosition({0.5f, 0, 0});
    parent.transform().SetPosition({0, 0, -3});  // carries the child to the origin
    w.physics().OverlapSphere({0, 0, 0}, 1, PhysicsWorld::kAllLayers, out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"mover", "child"}));

    // A move after the query is seen by the next one.
    parent.transform().SetPosition({0, 0, 0});
    w.physics().OverlapSphere({0, 0, 0}, 1, PhysicsWorld::kAllLayers, out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"mover"}));
}

TEST(PhysicsQueries, ScaleAndFieldChangesReshapeTheCollider) {
    World w;
    SceneObject& o = Spawn(w, "ball", {2.9f, 0, 0}, Sphere(0.5f));
    std::vector<Collider*> out;
    w.physics().OverlapSphere({0, 0, 0}, 1, PhysicsWorld::kAllLayers, out);
    EXPECT_TRUE(out.empty());

    o.transform().SetLocalScale({1, 4, 2});  // uniform approximation: the largest axis
    w.physics().OverlapSphere({0, 0, 0}, 1, PhysicsWorld::kAllLayers, out);
    EXPECT_EQ(out.size(), 1u);

    o.transform().SetLocalScale({1, 1, 1});
    w.physics().OverlapSphere({0, 0, 0}, 1, PhysicsWorld::kAllLayers, out);
    EXPECT_TRUE(out.empty());
    o.GetComponent<Collider>()->SetRadius(2.5f);  // taken in at the next step
    w.physics().OverlapSphere({0, 0, 0}, 1, PhysicsWorld::kAllLayers, out);
    EXPECT_TRUE(out.empty());
    w.Step(kFrame);
    w.physics().OverlapSphere({0, 0, 0}, 1, PhysicsWorld::kAllLayers, out);
    EXPECT_EQ(out.size(), 1u);
}

// A collider that turns from a sphere into a capsule and back is found as it is now, whether a
// query's sync or a step's took the change in, as a solid and as a trigger.
TEST(PhysicsQueries, AColliderTurningBetweenSphereAndCapsuleIsFoundAsItIsNow) {
    for (const bool trigger : {false, true}) {
        World w;
        SceneObject& o = Spawn(w, "pillar", {0, 0, 0}, Sphere(0.5f, trigger));
        auto& c = *o.GetComponent<Collider>();
        Frames(w, 1);
        std::vector<Collider*> top, side;
        auto look = [&] {
            w.physics().OverlapSphere({0, 1.6f, 0}, 0.05f, PhysicsWorld::kAllLayers, top);  // a tall capsule only
            w.physics().OverlapSphere({0.45f, 0, 0}, 0.01f, PhysicsWorld::kAllLayers, side);  // either
        };
        for (const bool byStep : {false, true}) {
            const std::string how = std::string(trigger ? "trigger" : "solid") + (byStep ? ", by a step" : ", by a query");
            c.SetShape(ColliderShape::Capsule);
            c.SetHeight(4);
            o.transform().SetPosition({0, byStep ? 0.0f : 0.01f, 0});
            if (byStep) Frames(w, 1);
            look();
            EXPECT_EQ(top.size(), 1u) << how << ": a capsule";
            EXPECT_EQ(side.size(), 1u) << how << ": a capsule";
            c.SetShape(ColliderShape::Sphere);
            o.transform().SetPosition({0, 0, 0});
            if (byStep) Frames(w, 1);
            look();
            EXPECT_TRUE(top.empty()) << how << ": a sphere again";
            EXPECT_EQ(side.size(), 1u) << how << ": a sphere again";
            Frames(w, 1);
        }
    }
}

TEST(PhysicsQueries, RaycastFindsTheFirstHitWithinItsLengthAndMask) {
    World w;
    Spawn(w, "trigger", {0, 0, 2}, Sphere(0.5f, true));
    Spawn(w, "near", {0, 0, 5}, Box({2, 2, 1}), 2);
    Spawn(w, "far", {0, 0, 9}, Sphere(1));
    SceneObject& inactive = Spawn(w, "inactive", {0, 0, 1}, Sphere(0.2f));
    inactive.SetActive(false);

    struct Case {
        const char* what;
        uint32_t mask;
        bool triggers;
        float maxDistance;
        const char* expected;  // null: no hit
        float distance;
    };
    const Case cases[] = {
        {"the nearest solid", PhysicsWorld::kAllLayers, false, 100, "near", 4.5f},
        {"triggers when asked", PhysicsWorld::kAllLayers, true, 100, "trigger", 1.5f},
        {"masked layer skipped", ~(1u << 2), false, 100, "far", 8},
        {"just out of reach", PhysicsWorld::kAllLayers, false, 4.49f, nullptr, 0},
        {"exactly in reach", PhysicsWorld::kAllLayers, false, 4.5f, "near", 4.5f},
        {"nothing on the mask", 1u << 7, true, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = w.physics().Raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.mask, hit, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr) << c.what;
        if (!found) continue;
        EXPECT_EQ(hit.collider->object().name(), c.expected) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4) << c.what;
        EXPECT_NEAR(hit.point.z, c.distance, 1e-4) << c.what;
        EXPECT_NEAR(hit.normal.z, -1, 1e-4) << c.what;
    }
    RaycastHit hit;
    EXPECT_FALSE(w.physics().Raycast({0, 0, 0}, {0, 0, 0}, 100, PhysicsWorld::kAllLayers, hit));
}

// --- Trigger entries -----------------------------------------------------------------------

TEST(PhysicsTriggers, AnEntryFiresOncePerOverlapStartOnBothObjects) {
    World w;
    std::vector<std::string> log;
    // The zone has a solid core too: a trigger never pairs with its own object.
    SceneObject& zone = Spawn(w, "zone", {0, 0, 0}, [](SceneObject& s) {
        Sphere(1, true)(s);
        Sphere(0.2f)(s);
    });
    SceneObject& ball = Spawn(w, "ball", {5, 0, 0}, Sphere(0.5f));
    Listen(zone, log);
    Listen(ball, log);

    Frames(w, 3);
    EXPECT_TRUE(log.empty());

    ball.transform().SetPosition({1.2f, 0, 0});
    Frames(w, 10);  // stays inside: one entry, not one a frame
    EXPECT_EQ(log, (std::vector<std::string>{"zone<ball", "ball<zone"}));

    ball.transform().SetPosition({0.3f, 0, 0});
    Frames(w, 2);
    EXPECT_EQ(log.size(), 2u) << "moving within the zone is no new entry";

    ball.transform().SetPosition({5, 0, 0});
    Frames(w, 2);
    ball.transform().SetPosition({0, 0, 0});
    Frames(w, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"zone<ball", "ball<zone", "zone<ball", "ball<zone"}));
}

// A shot's filed box runs far ahead of it; its entries still come from its sphere alone: on the
// frame the sphere first reaches a box, at a face it only just touches too, and never for a box
// it passes a millimetre away from.
TEST(PhysicsTriggers, AFastShotEntersWhereItsSphereArrivesNotWhereItsBoxLeads) {
    World w;
    std::vector<std::string> log;
    SceneObject& shot = Spawn(w, "shot", {-6, 0, 0}, Sphere(0.25f, true));
    Spawn(w, "ahead", {0, 0, 0}, Box({1, 1, 1}));
    Spawn(w, "grazed", {-3, 0, 0.75f}, Box({1, 1, 1}));     // its face at z = 0.25, the sphere's edge
    Spawn(w, "missed", {-4.5f, 0, -0.751f}, Box({1, 1, 1}));  // its face 1 mm past the sphere
    Listen(shot, log);
    std::vector<std::pair<std::string, int>> entered;
    for (int frame = 0; frame < 24; ++frame) {
        shot.transform().SetPosition({-6 + 0.3f * static_cast<float>(frame), 0, 0});
        const size_t before = log.size();
        Frames(w, 1);
        for (size_t i = before; i < log.size(); ++i) entered.emplace_back(log[i], frame);
    }
    // The sphere reaches x = -3.5 at frame 9 (x = -3.3) and x = -0.75 at frame 18 (x = -0.6).
    EXPECT_EQ(entered, (std::vector<std::pair<std::string, int>>{{"shot<grazed", 9}, {"shot<ahead", 18}}));
}

TEST(PhysicsTriggers, LayersHeldApartSendNoEntriesUntilTheLastHoldIsReleased) {
    World w;
    std::vector<std::string> log;
    // Two bullets (layer 11) on top of each other, inside an enemy (layer 8).
    SceneObject& a = Spawn(w, "a", {0, 0, 0}, Sphere(0.2f, true), 11);
    SceneObject& b = Spawn(w, "b", {0.1f, 0, 0}, Sphere(0.2f, true), 11);
    Spawn(w, "enemy", {0, 0, 0}, Sphere(0.5f), 8);
    Listen(a, log);
    Listen(b, log);
    auto holder = std::make_unique<SceneObject>("layers");
    holder->AddComponent<TriggerLayers>().apart = {{11, 11}, {11, 40}};  // the second is refused
    LogCapture errors;
    SceneObject& layers = w.Adopt(std::move(holder));
    w.physics().HoldLayersApart(11, 11);  // a second hold, as a second scene's settings would
    Frames(w, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a<enemy", "b<enemy"})) << "bullets still meet the enemy";
    EXPECT_FALSE(w.physics().LayersMeet(11, 11));
    EXPECT_TRUE(w.physics().LayersMeet(11, 8));
    EXPECT_EQ(errors.Drain(), (std::vector<std::string>{
                                  "[error] layers: TriggerLayers.apart[1]: layers 11 and 40 must both lie in 0..31; "
                                  "the pair is left out"}));

    log.clear();
    layers.SetActive(false);
    Frames(w, 2);
    EXPECT_TRUE(log.empty()) << "one hold is left";
    w.physics().ReleaseLayersApart(11, 11);
    Frames(w, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a<b", "b<a"})) << "overlapping already, they enter once they meet";
}

TEST(PhysicsQueries, AnObjectThatChangesLayerIsFoundOnItsNewLayerAtOnce) {
    World w;
    SceneObject& o = Spawn(w, "o", {0, 0, 0}, Sphere(0.5f), 3);
    Frames(w, 1);
    o.SetLayer(5);
    std::vector<Collider*> out;
    w.physics().OverlapSphere({0, 0, 0}, 0.1f, 1u << 5, out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"o"}));
    w.physics().OverlapSphere({0, 0, 0}, 0.1f, 1u << 3, out);
    EXPECT_TRUE(out.empty());
    RaycastHit hit;
    EXPECT_TRUE(w.physics().Raycast({-3, 0, 0}, {1, 0, 0}, 10, 1u << 5, hit));
    EXPECT_FALSE(w.physics().Raycast({-3, 0, 0}, {1, 0, 0}, 10, 1u << 3, hit));

    // Turned into a trigger on yet another layer in the same frame: it enters what it meets
    // once, and leaves the physics cleanly.
    std::vector<std::string> log;
    Listen(o, log);
    Spawn(w, "ball", {0.3f, 0, 0}, Sphere(0.2f));
    o.GetComponent<Collider>()->SetTrigger(true);
    o.SetLayer(6);
    Frames(w, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"o<ball"}));
    o.SetActive(false);
    Frames(w, 1);
    w.physics().OverlapSphere({0, 0, 0}, 0.1f, PhysicsWorld::kAllLayers, out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"ball"}));
}

TEST(PhysicsTriggers, LeavingThePhysicsEndsAnOverlapSoComingBackEntersAgain) {
    World w;
    std::vector<std::string> log;
    SceneObject& zone = Spawn(w, "zone", {0, 0, 0}, Box({2, 2, 2}, true));
    SceneObject& ball = Spawn(w, "ball", {0.5f, 0, 0}, Sphere(0.5f));
    Listen(zone, log);
    Frames(w, 2);
    ASSERT_EQ(log.size(), 1u);

    struct Case {
        const char* what;
        std::function<void()> leave, comeBack;
        bool stepsBetween;
    };
    Collider& ballCollider = *ball.GetComponent<Collider>();
    Collider& zoneCollider = *zone.GetComponent<Collider>();
    const Case cases[] = {
        {"collider disabled", [&] { ballCollider.SetEnabled(false); }, [&] { ballCollider.SetEnabled(true); }, true},
        {"object deactivated", [&] { ball.SetActive(false); }, [&] { ball.SetActive(true); }, true},
        {"trigger disabled", [&] { zoneCollider.SetEnabled(false); }, [&] { zoneCollider.SetEnabled(true); }, true},
        {"out and back within one frame", [&] { ballCollider.SetEnabled(false); },
         [&] { ballCollider.SetEnabled(true); }, false},
    };
    for (const Case& c : cases) {
        size_t before = log.size();
        c.leave();
        if (c.stepsBetween) Frames(w, 2);
        EXPECT_EQ(log.size(), before) << c.what;
        c.comeBack();
        Frames(w, 2);
        EXPECT_EQ(log.size(), before + 1) << c.what;
    }
}

TEST(PhysicsTriggers, APausedStepSendsNoEntryUntilTimeRunsAgain) {
    World w;
    std::vector<std::string> log;
    SceneObject& zone = Spawn(w, "zone", {0, 0, 0}, Sphere(1, true));
    SceneObject& ball = Spawn(w, "ball", {5, 0, 0}, Sphere(0.5f));
    Listen(zone, log);
    Frames(w, 1);
    w.time().scale = 0;
    ball.transform().SetPosition({0, 0, 0});
    Frames(w, 3);
    EXPECT_TRUE(log.empty());
    w.time().scale = 1;
    Frames(w, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"zone<ball"}));
}

TEST(PhysicsTriggers, EntriesComeInObjectIdOrderAndTwoTriggersMeetOnce) {
    World w;
    std::vector<std::string> log;
    // Ids follow creation: solid a, trigger t, solid b, trigger u. All overlap at the origin;
    // the solids do not pair with each other.
    SceneObject& a = Spawn(w, "a", {0.2f, 0, 0}, Sphere(0.5f));
    SceneObject& t = Spawn(w, "t", {0, 0, 0}, Sphere(1, true));
    SceneObject& b = Spawn(w, "b", {-0.2f, 0, 0}, Sphere(0.5f));
    SceneObject& u = Spawn(w, "u", {0, 0.2f, 0}, Sphere(1, true));
    for (SceneObject* o : {&a, &t, &b, &u}) Listen(*o, log);
    Frames(w, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a<t", "t<a", "a<u", "u<a", "t<b", "b<t", "t<u", "u<t", "b<u",
                                             "u<b"}));
}

// A collider that leaves hands its place on to the next that joins: only what is a trigger
// now sends entries, whether it took a trigger's place or stopped or started being one.
TEST(PhysicsTriggers, OnlyCollidersThatAreTriggersNowSendEntries) {
    World w;
    std::vector<std::string> log;
    Listen(Spawn(w, "wall", {0, 0, 0}, Sphere(0.5f)), log);
    Spawn(w, "far", {50, 0, 0}, Sphere(0.5f, true));  // keeps the layer's triggers searched
    SceneObject& trigger = Spawn(w, "trigger", {5, 0, 0}, Sphere(0.5f, true));
    Frames(w, 1);
    trigger.SetActive(false);
    Frames(w, 1);
    SceneObject& solid = Spawn(w, "solid", {0.3f, 0, 0}, Sphere(0.5f));
    Frames(w, 2);
    EXPECT_TRUE(log.empty()) << "a solid in a trigger's old place";

    Collider& c = *solid.GetComponent<Collider>();
    c.SetTrigger(true);
    Frames(w, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"wall<solid"}));

    c.SetTrigger(false);
    solid.transform().SetPosition({5, 0, 0});
    Frames(w, 1);
    solid.transform().SetPosition({0.3f, 0, 0});
    Frames(w, 2);
    EXPECT_EQ(log.size(), 1u) << "solid again, it comes back without entering";
}

// A moved collider's fields are looked at by the step's own sync; a change made after a query
// has synced it, or on a collider that stands still, must still be taken in by that step.
TEST(PhysicsTriggers, AFieldChangeIsTakenInByTheNextStepHoweverTheObjectWasSynced) {
    struct Case { const char* name; bool moveFirst; bool queryBeforeChange; bool moveAfterChange; };
    for (Case c : {Case{"still", false, false, false}, Case{"moved, then changed", true, false, false},
                   Case{"moved, queried, changed", true, true, false},
                   Case{"changed, then moved", false, false, true}}) {
        World w;
        std::vector<std::string> log;
        Listen(Spawn(w, "wall", {0, 0, 0}, Sphere(0.5f)), log);
        SceneObject& other = Spawn(w, "other", {0.3f, 0, 0}, Sphere(0.5f));
        Frames(w, 2);
        std::vector<Collider*> found;
        if (c.moveFirst) other.transform().SetPosition({0.35f, 0, 0});
        if (c.queryBeforeChange) w.physics().OverlapSphere({0, 0, 0}, 1, PhysicsWorld::kAllLayers, found);
        other.GetComponent<Collider>()->SetTrigger(true);
        if (c.moveAfterChange) other.transform().SetPosition({0.35f, 0, 0});
        Frames(w, 1);
        EXPECT_EQ(log, (std::vector<std::string>{"wall<other"})) << c.name;
        Frames(w, 1);
        EXPECT_EQ(log.size(), 1u) << c.name << ": once per overlap";
    }
}

TEST(PhysicsTriggers, HandlersMayDeactivateDestroyOrDisableDuringDispatch) {
    World w;
    std::vector<std::string> log;
    SceneObject& zone = Spawn(w, "zone", {0, 0, 0}, Sphere(2, true));
    SceneObject& first = Spawn(w, "first", {0.5f, 0, 0}, Sphere(0.5f));
    SceneObject& second = Spawn(w, "second", {-0.5f, 0, 0}, Sphere(0.5f));
    SceneObject& third = Spawn(w, "third", {0, 0.5f, 0}, Sphere(0.5f));
    SceneObject& fourth = Spawn(w, "fourth", {0, -0.5f, 0}, Sphere(0.5f));
    // The zone hears "first" first: it deactivates "second" and destroys "third"; hearing
    // "fourth" it disables its own collider, so "fourth" never hears the zone.
    EntryLog& zoneLog = Listen(zone, log);
    zoneLog.onEnter = [&](Collider& other) {
        if (&other.object() == &first) {
            second.SetActive(false);
            third.Destroy();
        }
        if (&other.object() == &fourth) zone.GetComponent<Collider>()->SetEnabled(false);
    };
    for (SceneObject* o : {&first, &second, &third, &fourth}) Listen(*o, log);
    Frames(w, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"zone<first", "first<zone", "zone<fourth"}));
    Frames(w, 2);
    EXPECT_EQ(log.size(), 3u);
}

// --- Field changes -------------------------------------------------------------------------

namespace {
// Runs `act` once, in its object's Update, as game code changing colliders mid-frame does.
class OnceInUpdate final : public Component {
public:
    std::function<void()> act;
    void Update() override {
        if (act) std::exchange(act, nullptr)();
    }
};
}  // namespace

// A still collider is not synced by a query, so each setter's change is seen once a step has
// taken it in, and so is a second change after it; a change made while the collider is out of
// the physics is seen as it joins.
TEST(PhysicsFields, EachSetterReshapesAStillColliderFromTheNextStepOrWhenItJoins) {
    struct Case {
        const char* what;
        ColliderShape shape;
        std::function<void(Collider&, bool)> change;  // true: change, false: undo
        Vec3 probe;  // inside the changed shape only
    };
    const Case cases[] = {
        {"radius", ColliderShape::Capsule, [](Collider& c, bool on) { c.SetRadius(on ? 1.0f : 0.5f); }, {0.9f, 0, 0}},
        {"height", ColliderShape::Capsule, [](Collider& c, bool on) { c.SetHeight(on ? 4.0f : 2.0f); }, {0, 1.8f, 0}},
        {"center", ColliderShape::Capsule, [](Collider& c, bool on) { c.SetCenter(on ? Vec3{2, 0, 0} : Vec3{}); },
         {2, 0, 0}},
        {"shape", ColliderShape::Capsule,
         [](Collider& c, bool on) { c.SetShape(on ? ColliderShape::Box : ColliderShape::Capsule); },
         {0.45f, 0.45f, 0.45f}},
        {"size", ColliderShape::Box, [](Collider& c, bool on) { c.SetSize(on ? Vec3{3, 1, 1} : Vec3::One()); },
         {1.4f, 0, 0}},
    };
    for (const Case& k : cases)
        for (const bool whileOut : {false, true}) {
            const std::string how = std::string(k.what) + (whileOut ? ", changed while disabled" : ", changed in place");
            World w;
            SceneObject& o = Spawn(w, "still", {0, 0, 0}, [&](SceneObject& s) {
                s.AddComponent<Collider>().SetShape(k.shape);
            });
            auto& c = *o.GetComponent<Collider>();
            Frames(w, 1);
            std::vector<Collider*> out;
            auto found = [&] {
                w.physics().OverlapSphere(k.probe, 0.01f, PhysicsWorld::kAllLayers, out);
                return !out.empty();
            };
            ASSERT_FALSE(found()) << how;
            if (whileOut) c.SetEnabled(false);
            k.change(c, true);
            if (whileOut) {
                c.SetEnabled(true);
                EXPECT_TRUE(found()) << how << ": read as it joins";
            } else {
                EXPECT_FALSE(found()) << how << ": before the step";
            }
            Frames(w, 1);
            EXPECT_TRUE(found()) << how << ": after the step";
            k.change(c, false);
            Frames(w, 1);
            EXPECT_FALSE(found()) << how << ": undone by the step after";
        }
}

// Changes to several colliders in one frame, made in joining order or in another: a trigger
// made solid, a solid made trigger, a collider changed and then disabled or destroyed before
// the step, and a radius set and set back, all end in the same entries, queries and landing
// of a crate.
TEST(PhysicsFields, ChangesInOneFrameEndTheSameWhateverOrderTheyWereMadeIn) {
    struct Outcome {
        std::vector<std::string> log, triggerFound, solidHits, gone, rejoined;
        Vec3 crate;
        Quat crateTurn;
        std::vector<Vec3> pushed;
    };
    auto run = [](bool joiningOrder) {
        World w;
        Outcome out;
        SceneObject& post = Spawn(w, "post", {10, 0, 0}, Sphere(0.5f));
        SceneObject& a = Spawn(w, "a", {10.5f, 0, 0}, Sphere(0.5f));  // solid, made a trigger
        // Two triggers made solid, side by side under a crate that lands across both.
        SceneObject& b = Spawn(w, "b", {-1.02f, -0.5f, 0}, Box({2, 1, 4}, true));
        SceneObject& c = Spawn(w, "c", {1.02f, -0.5f, 0}, Box({2, 1, 4}, true));
        SceneObject& d = Spawn(w, "d", {20, 0, 0}, Sphere(0.5f));
        SceneObject& e = Spawn(w, "e", {25, 0, 0}, Sphere(0.5f));
        SceneObject& f = Spawn(w, "f", {30, 0, 0}, Sphere(0.5f));
        SceneObject& crate = Spawn(w, "crate", {0.1f, 1.2f, 0.2f}, [](SceneObject& s) {
            s.transform().SetRotation(Quat::Euler(10, 20, 5));
            Box({1, 1, 1})(s);
            s.AddComponent<Rigidbody>();
        });
        // Two crates on a floor, a hair apart, made to overlap: their bodies are rebuilt.
        Spawn(w, "floor", {40, -0.5f, 0}, Box({10, 1, 10}));
        SceneObject& g = Spawn(w, "g", {39.49f, 0.5f, 0}, [](SceneObject& s) {
            Box({1, 1, 1})(s);
            s.AddComponent<Rigidbody>();
        });
        SceneObject& h = Spawn(w, "h", {40.51f, 0.5f, 0.1f}, [](SceneObject& s) {
            Box({1, 1, 1})(s);
            s.AddComponent<Rigidbody>();
        });
        Listen(post, out.log);
        Frames(w, 1);

        auto collider = [](SceneObject& o) -> Collider& { return *o.GetComponent<Collider>(); };
        auto changeA = [&] { collider(a).SetTrigger(true); };
        auto changeB = [&] { collider(b).SetTrigger(false); };
        auto changeC = [&] { collider(c).SetTrigger(false); };
        auto changeG = [&] { collider(g).SetSize({1.2f, 1, 1}); };
        auto changeH = [&] { collider(h).SetSize({1.2f, 1.1f, 1}); };
        auto changeD = [&] {
            collider(d).SetRadius(2);
            d.SetActive(false);
        };
        auto changeE = [&] {
            collider(e).SetRadius(2);
            e.Destroy();  // gone at the end of this frame, before the next step
        };
        w.CreateObject("changes").AddComponent<OnceInUpdate>().act = [&] {
            if (joiningOrder) {
                changeA(), changeB(), changeC(), changeD(), changeE();
                collider(f).SetRadius(3);
                collider(f).SetRadius(0.5f);
                changeG(), changeH();
            } else {
                collider(f).SetRadius(3);
                changeE(), changeC();
                collider(f).SetRadius(0.5f);
                changeH(), changeD(), changeA(), changeG(), changeB();
            }
        };
        Frames(w, 90);

        std::vector<Collider*> found;
        w.physics().OverlapSphere({10.9f, 0, 0}, 0.05f, PhysicsWorld::kAllLayers, found);
        out.triggerFound = Names(found);
        for (const float x : {-1.5f, 1.5f}) {
            RaycastHit hit;
            if (w.physics().Raycast({x, 5, 1.8f}, {0, -1, 0}, 10, PhysicsWorld::kAllLayers, hit))
                out.solidHits.push_back(hit.collider->object().name());
        }
        for (const Vec3 p : {Vec3{21.5f, 0, 0}, Vec3{26.5f, 0, 0}, Vec3{31, 0, 0}}) {
            w.physics().OverlapSphere(p, 0.05f, PhysicsWorld::kAllLayers, found);
            for (const std::string& n : Names(found)) out.gone.push_back(n);
        }
        out.crate = crate.transform().position();
        out.crateTurn = crate.transform().rotation();
        out.pushed = {g.transform().position(), h.transform().position()};
        d.SetActive(true);
        w.physics().OverlapSphere({21.5f, 0, 0}, 0.05f, PhysicsWorld::kAllLayers, found);
        out.rejoined = Names(found);
        return out;
    };

    const Outcome inOrder = run(true);
    EXPECT_EQ(inOrder.log, (std::vector<std::string>{"post<a"})) << "the solid made a trigger enters";
    EXPECT_EQ(inOrder.triggerFound, (std::vector<std::string>{"a"}));
    EXPECT_EQ(inOrder.solidHits, (std::vector<std::string>{"b", "c"})) << "both triggers made solid";
    EXPECT_TRUE(inOrder.gone.empty()) << "neither the disabled nor the destroyed collider, nor f's passing radius";
    EXPECT_NEAR(inOrder.crate.y, 0.5f, 0.05f) << "the crate rests on the two made solid";
    EXPECT_EQ(inOrder.rejoined, (std::vector<std::string>{"d"})) << "its changed radius read as it joins";
    EXPECT_GT(inOrder.pushed[1].x - inOrder.pushed[0].x, 1.19f) << "the crates made wider push apart";

    const Outcome mixed = run(false);
    EXPECT_EQ(mixed.log, inOrder.log);
    EXPECT_EQ(mixed.triggerFound, inOrder.triggerFound);
    EXPECT_EQ(mixed.solidHits, inOrder.solidHits);
    EXPECT_EQ(mixed.gone, inOrder.gone);
    EXPECT_EQ(mixed.rejoined, inOrder.rejoined);
    EXPECT_EQ(mixed.crate, inOrder.crate) << "to the bit";
    EXPECT_EQ(mixed.crateTurn, inOrder.crateTurn) << "to the bit";
    EXPECT_EQ(mixed.pushed, inOrder.pushed) << "to the bit";
}

// --- Bodies --------------------------------------------------------------------------------

TEST(PhysicsBodies, AnExplosionPushesDynamicBodiesByDistanceOnly) {
    // Force 600 N for one 1/60 s step on 2 kg: speed 5 m/s at the centre, less by distance.
    struct Case {
        const char* what;
        Vec3 position;
        bool kinematic;
        float expectedSpeed;
    };
    const Case cases[] = {
        {"half the radius", {2, 0, 0}, false, 2.5f},
        {"a quarter of the radius", {0, 0, 1}, false, 3.75f},
        {"at the radius", {4, 0, 0}, false, 0},
        {"beyond the radius", {0, 6, 0}, false, 0},
        {"kinematic, in range", {1, 0, 0}, true, 0},
    };
    for (const Case& c : cases) {
        World w;
        SceneObject& o = Spawn(w, "body", c.position, [&](SceneObject& s) {
            Sphere(0.25f)(s);
            auto& rb = s.AddComponent<Rigidbody>();
            rb.useGravity = false;
            rb.mass = 2;
            rb.isKinematic = c.kinematic;
        });
        auto& rb = *o.GetComponent<Rigidbody>();
        rb.AddExplosionForce(600, {0, 0, 0}, 4);
        w.Step(kFrame);
        Vec3 v = rb.velocity();
        EXPECT_NEAR(v.Length(), c.expectedSpeed, 1e-3) << c.what;
        if (c.expectedSpeed > 0) {
            EXPECT_GT(v.Dot(c.position.Normalized()), 0.99f * c.expectedSpeed) << c.what;
        }
        Frames(w, 5);  // one step's force only: the speed holds without gravity
        EXPECT_NEAR(rb.velocity().Length(), c.expectedSpeed, 1e-3) << c.what;
        if (c.expectedSpeed == 0) {
            EXPECT_NEAR(Distance(o.transform().position(), c.position), 0, 1e-5) << c.what;
        } else {
            EXPECT_GT(Distance(o.transform().position(), c.position), 0.1f) << c.what;
        }
    }
}

TEST(PhysicsBodies, AForceLeftWhenABodyTurnsKinematicIsNotAppliedWhenItIsThrownAgain) {
    World w;
    SceneObject& o = Spawn(w, "body", {0, 0, 0}, [](SceneObject& s) {
        Sphere(0.25f)(s);
        auto& rb = s.AddComponent<Rigidbody>();
        rb.useGravity = false;
        rb.mass = 2;
    });
    auto& rb = *o.GetComponent<Rigidbody>();
    rb.AddForce({600, 0, 0});
    rb.isKinematic = true;  // before the step that would have applied it
    w.Step(kFrame);
    rb.isKinematic = false;
    Frames(w, 3);
    EXPECT_NEAR(rb.velocity().Length(), 0, 1e-6);
    EXPECT_NEAR(Distance(o.transform().position(), {0, 0, 0}), 0, 1e-6);
}

TEST(PhysicsBodies, AThrownEnemyLandsAndThenFollowsItsTransformAgain) {
    // A ball centred on its object, and a capsule standing on its object's origin (the feet)
    // as enemy templates have it: the body must not add the offset twice, nor lose it.
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> shape;
        float restingY;
    };
    const Case cases[] = {
        {"centred ball", Sphere(0.5f), 0.5f},
        {"capsule on its feet",
         [](SceneObject& s) {
             auto& c = s.AddComponent<Collider>();
             c.SetShape(ColliderShape::Capsule);
             c.SetCenter({0, 0.9f, 0});
             c.SetRadius(0.4f);
             c.SetHeight(1.8f);
         },
         0.0f},
    };
    for (const Case& k : cases) {
        World w;
        Spawn(w, "floor", {0, -0.5f, 0}, Box({20, 1, 20}));
        SceneObject& enemy = Spawn(w, "enemy", {0, k.restingY, 0}, [&](SceneObject& s) {
            k.shape(s);
            auto& rb = s.AddComponent<Rigidbody>();
            rb.isKinematic = true;
            rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
        });
        auto& rb = *enemy.GetComponent<Rigidbody>();
        Frames(w, 10);
        EXPECT_NEAR(enemy.transform().position().y, k.restingY, 1e-5) << k.name << ": kinematic, no gravity";

        rb.isKinematic = false;
        rb.AddExplosionForce(500, {-1, 0, 0}, 5, 1);
        float highest = 0;
        for (int i = 0; i < 180; ++i) {
            w.Step(kFrame);
            highest = std::max(highest, enemy.transform().position().y);
        }
        Vec3 landed = enemy.transform().position();
        EXPECT_GT(highest, k.restingY + 1.0f) << k.name << ": thrown up";
        EXPECT_GT(landed.x, 1.0f) << k.name << ": thrown away from the centre";
        EXPECT_NEAR(landed.y, k.restingY, 0.05f) << k.name << ": resting on the floor";
        EXPECT_NEAR(enemy.transform().rotation().Dot(Quat::Identity()), 1, 1e-4) << k.name << ": rotation frozen";
        std::vector<Collider*> out;
        w.physics().OverlapSphere(landed + Vec3{0, 0.5f, 0}, 0.05f, 1u << 0, out);
        EXPECT_EQ(out.size(), 1u) << k.name << ": the collider went with it";

        rb.isKinematic = true;
        enemy.transform().SetPosition(landed + Vec3{1, 2, 0});
        Frames(w, 30);
        EXPECT_NEAR(Distance(enemy.transform().position(), landed + Vec3{1, 2, 0}), 0, 1e-5) << k.name;
    }
}

TEST(PhysicsBodies, ADynamicBodyFollowsATeleportAndKeepsItsVelocity) {
    World w;
    // No collider: the body is a small sphere of its own.
    SceneObject& o = Spawn(w, "body", {0, 0, 0}, [](SceneObject& s) {
        auto& rb = s.AddComponent<Rigidbody>();
        rb.useGravity = false;
    });
    auto& rb = *o.GetComponent<Rigidbody>();
    rb.SetVelocity({1, 0, 0});
    for (int i = 0; i < 2; ++i) {
        Frames(w, 30);
        o.transform().SetPosition({10, 0, 0});
        w.Step(kFrame);
        EXPECT_NEAR(o.transform().position().x, 10 + 1.0f / 60, 1e-4) << "teleport " << i;
    }

    // A body under a parent goes where its parent takes it. Nothing reads the placement
    // between the steps: the physics itself must leave the child able to report the move.
    SceneObject& parent = w.CreateObject("parent");
    auto child = std::make_unique<SceneObject>("child");
    child->AddComponent<Rigidbody>().useGravity = false;
    SceneObject& c = w.Adopt(std::move(child), &parent);
    Frames(w, 5);
    parent.transform().SetPosition({0, 0, 7});
    w.Step(kFrame);
    EXPECT_NEAR(Distance(c.transform().position(), {0, 0, 7}), 0, 1e-4);
}

TEST(PhysicsBodies, GravityDropsABodyOntoTheFloorAndTheColliderMovesWithIt) {
    World w;
    Spawn(w, "floor", {0, -0.5f, 0}, Box({20, 1, 20}));
    SceneObject& crate = Spawn(w, "crate", {0, 3, 0}, [](SceneObject& s) {
        Box({1, 1, 1})(s);
        s.AddComponent<Rigidbody>();
    });
    Frames(w, 20);
    EXPECT_LT(crate.transform().position().y, 3.0f - 0.5f * 9.81f * (20.0f / 60) * (20.0f / 60) + 0.1f);
    Frames(w, 100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);

    std::vector<Collider*> out;
    w.physics().OverlapSphere({0, 0.5f, 0}, 0.1f, PhysicsWorld::kAllLayers, out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"crate"}));
}

// A kinematic body placed by game code holds up a dynamic one where it stands now, and no
// longer once it has walked away.
TEST(PhysicsBodies, AKinematicBodyHoldsUpADynamicOneWhereverItIsPlaced) {
    World w;
    SceneObject& platform = Spawn(w, "platform", {0, -0.5f, 0}, [](SceneObject& s) {
        Box({4, 1, 4})(s);
        s.AddComponent<Rigidbody>().isKinematic = true;
    });
    SceneObject& crate = Spawn(w, "crate", {0, 2, 0}, [](SceneObject& s) {
        Box({1, 1, 1})(s);
        s.AddComponent<Rigidbody>();
    });
    Frames(w, 90);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "resting on the platform";

    // Walked away in small steps, as an enemy walks: the crate falls once it is clear.
    for (int i = 1; i <= 40; ++i) {
        platform.transform().SetPosition({0.25f * static_cast<float>(i), -0.5f, 0});
        w.Step(kFrame);
    }
    Frames(w, 30);
    EXPECT_LT(crate.transform().position().y, -1.0f) << "fell once the platform left";

    // Placed just under it again (its top half a metre below the crate), the platform catches it.
    platform.transform().SetPosition({0, crate.transform().position().y - 1.5f, 0});
    const float caughtAt = crate.transform().position().y - 0.5f;
    Frames(w, 60);
    EXPECT_NEAR(crate.transform().position().y, caughtAt, 0.3f) << "caught again";
}

// A trigger stands for nothing in Bullet, so it joins without a Bullet shape; made solid, it
// must stand for itself at its own size, alone or as its kinematic body's shape. Each platform
// first takes over the spare entry of a trigger of another size that has left.
TEST(PhysicsBodies, ATriggerMadeSolidHoldsUpADynamicBodyAtItsOwnSize) {
    for (const bool withBody : {false, true}) {
        World w;
        SceneObject& shot = Spawn(w, "shot", {20, 0, 0}, Sphere(0.25f, true));
        Frames(w, 1);
        shot.SetActive(false);  // its entry is spare now
        SceneObject& platform = Spawn(w, "platform", {0, -0.5f, 0}, [&](SceneObject& s) {
            Box({4, 1, 4}, true)(s);
            if (withBody) s.AddComponent<Rigidbody>().isKinematic = true;
        });
        Frames(w, 1);
        platform.GetComponent<Collider>()->SetTrigger(false);
        SceneObject& crate = Spawn(w, "crate", {1.5f, 2, 1.5f}, [](SceneObject& s) {
            Box({1, 1, 1})(s);
            s.AddComponent<Rigidbody>();
        });
        Frames(w, 90);
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << (withBody ? "body" : "plain solid");
    }
}

// Turned in place, a kinematic body reaches past the bounds Bullet held for it: they are refiled
// for the new turn, so what its corner now reaches rests on it.
TEST(PhysicsBodies, AKinematicBodyTurnedInPlaceHoldsUpWhatItsCornerReaches) {
    World w;
    SceneObject& platform = Spawn(w, "platform", {0, -0.5f, 0}, [](SceneObject& s) {
        Box({4, 1, 4})(s);
        s.AddComponent<Rigidbody>().isKinematic = true;
    });
    Frames(w, 2);
    platform.transform().SetRotation(Quat::Euler(0, 45, 0));
    w.Step(kFrame);
    // Beyond the square's half width and Bullet's widening of it, inside the turned corner.
    SceneObject& crate = Spawn(w, "crate", {2.5f, 0.5f, 0}, [](SceneObject& s) {
        Box({0.3f, 0.3f, 0.3f})(s);
        s.AddComponent<Rigidbody>();
    });
    Frames(w, 60);
    EXPECT_NEAR(crate.transform().position().y, 0.15f, 0.05f) << "resting on the turned corner";
}

TEST(PhysicsBodies, ARemovedColliderLeavesItsBodyWithTheFallbackShape) {
    World w;
    SceneObject& o = Spawn(w, "body", {0, 0, 0}, [](SceneObject& s) {
        Box({2, 2, 2})(s);
        s.AddComponent<Rigidbody>().useGravity = false;
    });
    auto& rb = *o.GetComponent<Rigidbody>();
    rb.SetVelocity({0, 1, 0});
    o.GetComponent<Collider>()->SetEnabled(false);
    Frames(w, 30);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 1e-3);
    EXPECT_NEAR(rb.velocity().y, 1, 1e-4);
    o.GetComponent<Collider>()->SetEnabled(true);
    rb.SetEnabled(false);  // the collider stands alone again
    rb.SetEnabled(true);
    EXPECT_NEAR(rb.velocity().y, 1, 1e-4) << "velocity kept across a disable";
    Frames(w, 30);
    EXPECT_NEAR(o.transform().position().y, 1.0f, 2e-3);
}

// --- Static geometry -----------------------------------------------------------------------

TEST(PhysicsGeometry, StaticSolidsGiveOutwardFacingBoxTriangles) {
    World w;
    auto makeStatic = [](auto shape) {
        return [shape](SceneObject& s) {
            shape(s);
            s.SetStatic(true);
        };
    };
    Spawn(w, "wall", {0, 1, 0}, makeStatic(Box({4, 2, 1})));
    Spawn(w, "pillar", {5, 0, 0}, makeStatic(Sphere(1)));
    Spawn(w, "zone", {9, 0, 0}, makeStatic(Sphere(1, true)));
    Spawn(w, "crate", {-9, 0, 0}, Box({1, 1, 1}));
    SceneObject& hidden = Spawn(w, "hidden", {0, 9, 0}, makeStatic(Box({1, 1, 1})));
    hidden.SetActive(false);

    std::vector<float> verts;
    std::vector<int> tris;
    w.physics().CollectStaticGeometry(verts, tris);
    ASSERT_EQ(verts.size(), 2u * 8 * 3);
    ASSERT_EQ(tris.size(), 2u * 12 * 3);

    auto vertex = [&](int i) { return Vec3{verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]}; };
    float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (int i = 0; i < 8; ++i) {
        minX = std::min(minX, vertex(i).x);
        maxX = std::max(maxX, vertex(i).x);
        maxY = std::max(maxY, vertex(i).y);
    }
    EXPECT_NEAR(minX, -2, 1e-5);
    EXPECT_NEAR(maxX, 2, 1e-5);
    EXPECT_NEAR(maxY, 2, 1e-5);
    int upward = 0;
    for (size_t t = 0; t < tris.size(); t += 3) {
        Vec3 a = vertex(tris[t]), b = vertex(tris[t + 1]), c = vertex(tris[t + 2]);
        Vec3 centre = t < 36 ? Vec3{0, 1, 0} : Vec3{5, 0, 0};
        Vec3 normal = (b - a).Cross(c - a);
        EXPECT_GT(normal.Dot((a + b + c) / 3 - centre), 0) << "triangle " << t / 3 << " faces inwards";
        if (normal.Normalized().y > 0.99f) ++upward;
    }
    EXPECT_EQ(upward, 4) << "two top triangles per box";
}

// --- Memory --------------------------------------------------------------------------------

TEST(PhysicsMemory, PooledTriggersLeavingAndRejoiningTakeNoNewBlocksOnceWarm) {
    World w;
    Spawn(w, "floor", {0, -0.5f, 0}, Box({20, 1, 20}));
    std::vector<SceneObject*> bullets;
    for (int i = 0; i < 50; ++i)
        bullets.push_back(&Spawn(w, "bullet" + std::to_string(i), {0.1f * static_cast<float>(i), 1, 0}, Sphere(0.15f, true)));
    auto cycle = [&] {
        for (SceneObject* b : bullets) b->SetActive(false);
        w.Step(kFrame);
        for (SceneObject* b : bullets) b->SetActive(true);
        w.Step(kFrame);
    };
    for (int i = 0; i < 3; ++i) cycle();
    const size_t warm = PhysicsMemory::HeapBlocks();
    EXPECT_GT(warm, 0u) << "Bullet allocates through the free lists";
    for (int i = 0; i < 20; ++i) cycle();
    EXPECT_EQ(PhysicsMemory::HeapBlocks(), warm) << "tree nodes and contact caches are recycled";
}
