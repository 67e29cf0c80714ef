// Objects placed far outside the world's bounds, at infinity or at NaN: navigation and physics
// take them in at the nearest point of the bounds, every frame still ends, and what stands
// inside the bounds behaves as ever.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kInf = std::numeric_limits<float>::infinity();
// const and not constexpr like the others, because std::nanf is not a constexpr function.
const float kNaN = std::nanf("");

// 1e39 and 1e300 are infinite once read into a float.
struct Far {
    const char* what;
    Vec3 at;
};
// Covers finite, infinite and NaN positions, also mixed between axes, so each axis has to be
// handled by itself. 3e9 is finite but larger than a 32-bit int can hold, which matters wherever a
// position is turned into a grid index.
const Far kFar[] = {
    {"x = 3e9", {3e9f, 0, 0}},
    {"z = -3e9, y = 3e9", {0, 3e9f, -3e9f}},
    {"x = 1e39", {kInf, 0, 0}},
    {"x = -1e300, z = 1e300", {-kInf, 0, kInf}},
    {"NaN", {kNaN, kNaN, kNaN}},
    {"x NaN, y infinite", {kNaN, kInf, 0}},
};

bool Inside(const World& w, Vec3 p) { return w.bounds().Contains(p); }

// A 20 x 20 m static floor, top at y = 0, with its navigation mesh built as after a scene load.
struct Arena {
    World world;
    // The order matters: the floor is complete and in the world before BuildFromScene, which makes
    // the mesh from what the scene holds at that moment.
    Arena() {
        auto floor = std::make_unique<SceneObject>("Floor");
        floor->SetStatic(true);
        // The box is 1 m thick, so a centre at -0.5 makes it span -1 to 0. It reaches 10 m to each
        // side, which keeps the points at ±6 used below well on the mesh.
        floor->transform().SetPosition({0, -0.5f, 0});
        auto& c = floor->AddComponent<Collider>();
        c.SetShape(ColliderShape::Box);
        c.SetSize({20, 1, 20});
        world.Adopt(std::move(floor));
        world.navigation().BuildFromScene();
    }
    // Places the object before the caller adds components, so an agent or collider added to the
    // result starts out at that position and not at the origin.
    SceneObject& Object(const char* name, Vec3 at) {
        SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(at);
        return o;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
};

}  // namespace

TEST(FarPositions, AnAgentOutsideTheBoundsIsTakenInAtTheirEdgeAndTheOthersWalkOn) {
    for (const Far& c : kFar) {
        Arena arena;
        ASSERT_TRUE(arena.world.navigation().hasMesh());
        // One joins out there; one is thrown there by game code after walking a while.
        NavAgent& born = arena.Object("born", c.at).AddComponent<NavAgent>();
        NavAgent& thrown = arena.Object("thrown", {-6, 0, 6}).AddComponent<NavAgent>();
        thrown.SetDestination({6, 0, 6});
        // Two standing on one point must still find each other in a grid stretched to the edge.
        NavAgent& a = arena.Object("a", {-6, 0, -6}).AddComponent<NavAgent>();
        // Two agents at distance zero have no direction between them to be pushed along, so this
        // start also checks that they come apart at all.
        NavAgent& b = arena.Object("b", {-6, 0, -6}).AddComponent<NavAgent>();
        a.SetDestination({6, 0, -6});
        b.SetDestination({6, 0, -6});
        arena.Frames(30);
        thrown.transform().SetPosition(c.at);
        // The destination is as far out as the position, so neither value may upset the agent or
        // the frame.
        thrown.SetDestination(c.at);
        arena.Frames(300);

        for (NavAgent* far : {&born, &thrown}) {
            const Vec3 p = far->transform().position();
            EXPECT_TRUE(Inside(arena.world, p)) << c.what << ": " << far->object().name() << " at " << p.x << ", " << p.y
                                                << ", " << p.z;
            // The edge of the bounds is far from the 20 m floor, so an agent held there is inside
            // the world but off the mesh.
            EXPECT_FALSE(far->isOnNavMesh()) << c.what;
            EXPECT_FALSE(far->Warp(c.at)) << c.what << ": no mesh point near";
        }
        // The tolerance is wide because a and b want the same point and keep more than 0.8 m
        // between them, so both cannot stand on it.
        EXPECT_LT(Distance(a.transform().position(), {6, 0, -6}), 1.5f) << c.what;
        EXPECT_GT(Distance(a.transform().position(), b.transform().position()), 0.8f) << c.what << ": kept apart";

        // Taken back onto the mesh, the thrown one walks as any other.
        ASSERT_TRUE(thrown.Warp({-6, 0, 6})) << c.what;
        ASSERT_TRUE(thrown.SetDestination({6, 0, 6})) << c.what;
        // 300 frames are 5 s for the 12 m from x = -6 to x = 6. No other agent heads for this
        // point, so the arrival can be checked to within 0.2 m.
        arena.Frames(300);
        EXPECT_LT(Distance(thrown.transform().position(), {6, 0, 6}), 0.2f) << c.what;
    }
}

TEST(FarPositions, AgentsAtTheCornersOfTheWidestBoundsAFloatHoldsStillKeepApart) {
    Arena arena;
    // The width from -kEdge to kEdge does not fit in a float: the subtraction overflows to
    // infinity. A grid laid over these bounds cannot rest on a plain float difference.
    constexpr float kEdge = std::numeric_limits<float>::max();
    arena.world.SetBounds({{-kEdge, -kEdge, -kEdge}, {kEdge, kEdge, kEdge}});
    // Three corners are enough to stretch the agents over the full width in both x and z.
    for (Vec3 corner : {Vec3{kEdge, 0, kEdge}, Vec3{-kEdge, 0, -kEdge}, Vec3{kEdge, 0, -kEdge}})
        arena.Object("corner", corner).AddComponent<NavAgent>();
    // Neither a nor b gets a destination, so only their keeping apart can move them from the
    // shared point within the 60 frames.
    NavAgent& a = arena.Object("a", {-6, 0, -6}).AddComponent<NavAgent>();
    NavAgent& b = arena.Object("b", {-6, 0, -6}).AddComponent<NavAgent>();
    arena.Frames(60);
    EXPECT_GT(Distance(a.transform().position(), b.transform().position()), 0.8f);
}

TEST(FarPositions, ABodyOutsideTheBoundsIsPutBackAtTheirEdgeAndACrateStillLands) {
    for (const Far& c : kFar) {
        Arena arena;
        // The return type is written out because a lambda would otherwise deduce a plain
        // SceneObject and try to return a copy instead of a reference.
        auto body = [&](const char* name, Vec3 at) -> SceneObject& {
            SceneObject& o = arena.Object(name, at);
            o.AddComponent<Collider>().SetShape(ColliderShape::Box);
            o.AddComponent<Rigidbody>();
            return o;
        };
        SceneObject& born = body("born", c.at);
        SceneObject& thrown = body("thrown", {5, 3, 5});
        SceneObject& crate = body("crate", {0, 3, 0});
        // Game code's own colliders out there are seen at the edge; their transforms stay its own.
        SceneObject& marker = arena.Object("marker", c.at);
        marker.AddComponent<Collider>().SetTrigger(true);
        arena.Frames(10);
        thrown.transform().SetPosition(c.at);
        // Set after the position, so in the next step the body has both a far position and a
        // velocity that is not finite. The velocity read back later must be finite on all three
        // axes.
        thrown.GetComponent<Rigidbody>()->SetVelocity({kNaN, kInf, 0});  // ignored
        arena.Frames(110);

        for (SceneObject* far : {&born, &thrown}) {
            const Vec3 p = far->transform().position();
            EXPECT_TRUE(Inside(arena.world, p)) << c.what << ": " << far->name() << " at " << p.x << ", " << p.y << ", "
                                                << p.z;
            const Vec3 v = far->GetComponent<Rigidbody>()->velocity();
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << c.what;
        }
        // The crate's box is 1 m high and rests on the floor's top at y = 0, so its centre comes
        // to 0.5. It has had 10 + 110 frames, or 2 s, to fall from y = 3.
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << c.what;
        std::vector<Collider*> found;
        // The sphere spans y from 0.4 to 0.6, which is inside the crate and clear of the floor.
        // Exactly one hit also shows that no far collider was taken in near the origin.
        arena.world.physics().OverlapSphere({0, 0.5f, 0}, 0.1f, PhysicsWorld::kAllLayers, found);
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_EQ(found[0]->object().name(), "crate") << c.what;
        arena.world.physics().OverlapSphere(arena.world.bounds().Clamp(c.at), 0.1f, PhysicsWorld::kAllLayers, found);
        // Searches the list instead of expecting a single hit, since the bodies put back at the
        // edge may lie at the same place.
        EXPECT_NE(std::find(found.begin(), found.end(), marker.GetComponent<Collider>()), found.end()) << c.what;
    }
}

TEST(FarPositions, AWalkerOutsideTheBoundsOrSentOutOfThemStopsAtTheirEdge) {
    for (const Far& c : kFar) {
        Arena arena;
        auto walker = [&](const char* name, Vec3 at) -> CharacterController& {
            auto o = std::make_unique<SceneObject>(name);
            // The position is set while the object is detached, so the controller enters the world
            // already out there.
            o->transform().SetPosition(at);
            auto& cc = o->AddComponent<CharacterController>();
            arena.world.Adopt(std::move(o));
            return cc;
        };
        CharacterController& out = walker("out", c.at);
        CharacterController& sent = walker("sent", {0, 0.01f, 0});
        for (int i = 0; i < 5; ++i) {
            arena.world.Step(kFrame);
            out.SimpleMove({1, 0, 0});
            // The moves come after the step, so no step follows the last one before the check. The
            // move itself has to stop at the edge and cannot leave that to the next frame.
            sent.Move(c.at);
        }
        for (CharacterController* cc : {&out, &sent}) {
            const Vec3 p = cc->transform().position();
            EXPECT_TRUE(Inside(arena.world, p)) << c.what << ": " << cc->object().name() << " at " << p.x << ", " << p.y
                                                << ", " << p.z;
        }
    }
}

TEST(FarPositions, ATimeScaleWithoutLimitStepsTheBodiesAThirdOfASecondAFrameAtMost) {
    struct Case { float timeScale, expectedMetres; };
    // The longest time the bodies can be moved on in one frame, however large the time scale is.
    const float most = PhysicsWorld::kMaxSubsteps * PhysicsWorld::kMaxSubstep;
    // At 1 m/s and without gravity, the metres covered equal the seconds simulated. Scale 20 gives
    // 20/60 = 0.333 m, while 100000 and infinity both stop at the limit.
    for (Case c : {Case{1, 1.0f / 60}, Case{20, 20.0f / 60}, Case{100000, most}, Case{kInf, most}}) {
        World w;
        SceneObject& o = w.CreateObject("body");
        auto& rb = o.AddComponent<Rigidbody>();
        rb.useGravity = false;
        rb.SetVelocity({1, 0, 0});
        w.time().scale = c.timeScale;
        w.Step(kFrame);
        EXPECT_NEAR(o.transform().position().x, c.expectedMetres, 1e-4) << "time scale " << c.timeScale;
    }
}
