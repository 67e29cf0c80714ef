// The character controller walking in a real world: gravity, floors, walls, corners, ledges.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {

// Builds a small world per scenario, steps it at a fixed 1/60 s and checks where the character
// ends up. Arena supplies the floor and the hero, and SpawnBox adds the obstacles. During a step,
// Walker passes its velocity to the controller, and the tests then read position, grounding and
// reported velocity from that controller. Stopping distances include the controller's skinWidth,
// the gap it keeps from a surface. Several tests also check for overlap after every frame, so a
// brief penetration fails even if the final position is right.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kRadius = 0.5f;

// Walks its controller at a fixed velocity every frame, as a player's input would.
class Walker final : public Component {
public:
    Vec3 velocity;
    // Needs a CharacterController on the same object. It calls SimpleMove even when no velocity
    // was set, so gravity and push-out are still exercised for an idle hero.
    void Update() override { object().GetComponent<CharacterController>()->SimpleMove(velocity); }
};

// The box is fully configured while detached and then handed to the world, which owns it from
// there. The returned reference lets a test move or alter the box later.
Collider& SpawnBox(World& w, std::string name, Vec3 centre, Vec3 size, Quat rotation = {}, int layer = 0,
                   bool trigger = false) {
    auto o = std::make_unique<SceneObject>(std::move(name));
    o->SetLayer(layer);
    o->transform().SetPositionAndRotation(centre, rotation);
    auto& c = o->AddComponent<Collider>();
    c.SetShape(ColliderShape::Box);
    c.SetSize(size);
    c.SetTrigger(trigger);
    w.Adopt(std::move(o));
    return c;
}

// A floor whose top is at y = 0, and a controller standing on it with its feet at `feet`.
struct Arena {
    // Owns the hero, so the two raw pointers below are valid for as long as the Arena is.
    World world;
    CharacterController* controller = nullptr;
    Walker* walker = nullptr;

    explicit Arena(Vec3 feet) {
        SpawnBox(world, "floor", {0, -0.5f, 0}, {40, 1, 40});
        auto o = std::make_unique<SceneObject>("hero");
        o->transform().SetPosition(feet);
        auto& cc = o->AddComponent<CharacterController>();
        cc.SetRadius(kRadius);
        cc.SetHeight(2);
        // With height 2, a centre 1 above the origin puts the capsule's bottom at the object's own
        // position, which is why feet() can return that position unchanged.
        cc.SetCenter({0, 1, 0});
        walker = &o->AddComponent<Walker>();
        controller = &cc;
        world.Adopt(std::move(o));
    }
    Vec3 feet() const { return controller->transform().position(); }
    // The controller turns up in its own collider search and must be skipped, or it would always
    // overlap itself. Triggers are skipped because they may be entered.
    bool TouchesAnySolid() {
        std::vector<Collider*> all;
        world.FindComponents(all, false);
        PhysicsShape me = controller->worldShape();
        for (Collider* c : all)
            if (c != controller && !c->isTrigger() && c->worldShape().Overlaps(me)) return true;
        return false;
    }
};

}  // namespace

TEST(CharacterController, FallsUnderGravityOntoTheFloorAndStaysOnIt) {
    Arena a({0, 3, 0});
    a.world.Step(kFrame);
    float lowest = 3;
    for (int i = 0; i < 20; ++i) {
        a.world.Step(kFrame);
        EXPECT_FALSE(a.controller->isGrounded()) << "frame " << i;
    }
    // One step before the loop and 20 in it make 21 frames, or 0.35 s: a drop of about 0.60 m from
    // y = 3. The tolerance leaves room for frame-by-frame integration, which differs slightly from
    // the exact formula.
    float t = 21.0f / 60;
    EXPECT_NEAR(a.feet().y, 3 - 0.5f * 9.81f * t * t, 0.05f) << "free fall";
    for (int i = 0; i < 100; ++i) {
        a.world.Step(kFrame);
        lowest = std::min(lowest, a.feet().y);
    }
    EXPECT_TRUE(a.controller->isGrounded());
    EXPECT_GE(lowest, 0.0f) << "never sinks into the floor";
    EXPECT_NEAR(a.feet().y, a.controller->skinWidth, 0.01f);
    Vec3 rest = a.feet();
    for (int i = 0; i < 30; ++i) a.world.Step(kFrame);
    EXPECT_NEAR(Distance(a.feet(), rest), 0, 1e-5) << "standing still on the floor";
    EXPECT_TRUE(a.controller->isGrounded());
}

TEST(CharacterController, SlidesAlongAWallWithoutEnteringIt) {
    Arena a({0, 0.02f, 0});
    SpawnBox(a.world, "wall", {0, 1, 2}, {20, 2, 1});  // face at z = 1.5
    a.walker->velocity = {3, 0, 3};
    for (int i = 0; i < 60; ++i) {
        a.world.Step(kFrame);
        ASSERT_FALSE(a.TouchesAnySolid()) << "frame " << i;
    }
    EXPECT_NEAR(a.feet().z, 1.5f - kRadius - a.controller->skinWidth, 0.01f) << "against the wall";
    // 60 frames at 3 m/s cover 3 m if the wall costs no sideways speed.
    EXPECT_GT(a.feet().x, 2.5f) << "kept walking along it";
    EXPECT_TRUE(a.controller->isGrounded());
    // The reported velocity is the motion achieved, not the one asked for: z reads 0 although the
    // walker still pushes at 3.
    EXPECT_NEAR(a.controller->velocity().x, 3, 0.05f);
    EXPECT_NEAR(a.controller->velocity().z, 0, 0.05f);
}

TEST(CharacterController, PushingIntoACornerStaysStill) {
    struct Case {
        const char* what;
        float secondWallTurn;  // degrees about y of the second wall, from square to the first
        Vec3 push;
    };
    const Case cases[] = {
        {"square corner, diagonal push", 0, {4, 0, 4}},
        {"square corner, push mostly into one wall", 0, {1, 0, 4}},
        {"sharp corner", 30, {4, 0, 4}},
        {"wide corner", -30, {4, 0, 4}},
    };
    for (const Case& c : cases) {
        Arena a({0, 0.02f, 0});
        SpawnBox(a.world, "wallZ", {0, 1, 2}, {20, 2, 1});  // face at z = 1.5
        Quat turn = Quat::Euler(0, c.secondWallTurn, 0);
        // Turns the wall about the corner at x = z = 1.5, so its inner face passes through that
        // point at any angle. Unturned, the centre is (2, 1, 0) and the face lies at x = 1.5.
        SpawnBox(a.world, "wallX", Vec3{1.5f, 1, 1.5f} + turn * Vec3{0.5f, 0, -1.5f}, {1, 2, 20}, turn);
        a.walker->velocity = c.push;
        for (int i = 0; i < 90; ++i) {
            a.world.Step(kFrame);
            ASSERT_FALSE(a.TouchesAnySolid()) << c.what << ", frame " << i;
        }
        // The first 90 frames are for reaching the corner; drift is measured from here, so
        // bouncing between the two walls would show up.
        Vec3 settled = a.feet();
        float drift = 0;
        for (int i = 0; i < 60; ++i) {
            a.world.Step(kFrame);
            drift = std::max(drift, Distance(a.feet(), settled));
        }
        EXPECT_LT(drift, 1e-4f) << c.what;
        EXPECT_GT(settled.x + settled.z, 0.5f) << c.what << ": it did walk into the corner";
    }
}

TEST(CharacterController, PushingStraightIntoAWallStopsAtItsSkin) {
    Arena a({0, 0.02f, 0});
    SpawnBox(a.world, "wall", {0, 1, 2}, {20, 2, 1});
    a.walker->velocity = {0, 0, 10};
    float farthest = 0;
    for (int i = 0; i < 60; ++i) {
        a.world.Step(kFrame);
        // Keeps the peak, so an overshoot corrected on a later frame is still caught.
        farthest = std::max(farthest, a.feet().z);
    }
    EXPECT_LE(farthest + kRadius, 1.5f);
    EXPECT_NEAR(a.feet().z, 1.5f - kRadius - a.controller->skinWidth, 0.01f);
    EXPECT_NEAR(a.feet().x, 0, 1e-4f) << "no sideways creep";
}

TEST(CharacterController, IsPushedOutOfAWallThatMovesIntoIt) {
    Arena a({0, 0.02f, 0});
    Collider& wall = SpawnBox(a.world, "wall", {0, 1, 3}, {4, 2, 1});
    for (int i = 0; i < 5; ++i) a.world.Step(kFrame);
    // The near face is now at z = 0.3 while the capsule reaches z = 0.5, so it has to back off to
    // about z = -0.2.
    wall.transform().SetPosition({0, 1, 0.8f});  // now overlapping the capsule
    a.world.Step(kFrame);
    EXPECT_FALSE(a.TouchesAnySolid());
    EXPECT_LT(a.feet().z, 0.3f - kRadius + 1e-3f);
}

// A wall that game code moved into the path blocks at its new place, whether it is a plain
// solid or a kinematic body (as an enemy is), which Bullet is handed its placement only once a
// sweep or a thrown body looks at it.
TEST(CharacterController, AWallMovedIntoItsPathBlocksWhereItStandsNow) {
    for (const bool body : {false, true}) {
        Arena a({0, 0.02f, 0});
        // Starts with its face at z = 9.5; the steps below run with it there, so stopping at 1.5
        // shows that the later move was seen.
        Collider& wall = SpawnBox(a.world, "wall", {10, 1, 10}, {20, 2, 1});
        if (body) wall.object().AddComponent<Rigidbody>().isKinematic = true;
        for (int i = 0; i < 5; ++i) a.world.Step(kFrame);
        wall.transform().SetPosition({0, 1, 2});  // face at z = 1.5
        // Two metres a frame: a sweep that missed the wall would carry the capsule through it.
        a.walker->velocity = {0, 0, 120};
        for (int i = 0; i < 10; ++i) a.world.Step(kFrame);
        EXPECT_NEAR(a.feet().z, 1.5f - kRadius - a.controller->skinWidth, 0.01f) << (body ? "body" : "solid");
    }
}

TEST(CharacterController, OnlySolidCollidersOnItsMaskBlockIt) {
    Arena a({0, 0.02f, 0});
    SpawnBox(a.world, "ghostWall", {0, 1, 2}, {20, 2, 1}, {}, 5);
    // Its underside is at y = 0.05. Touching the floor could add a second entry to the list, which
    // must hold the hero alone.
    Collider& zone = SpawnBox(a.world, "zone", {0, 1.05f, 4}, {20, 2, 1}, {}, 0, true);  // clear of the floor
    SpawnBox(a.world, "wall", {0, 1, 7}, {20, 2, 1});
    std::vector<std::string> heard;
    struct Ear final : Component {
        std::vector<std::string>* heard = nullptr;
        void OnTriggerEnter(Collider& other) override { heard->push_back(other.object().name()); }
    };
    zone.object().AddComponent<Ear>().heard = &heard;

    // Clears the ghost wall's layer only. The zone stays on the mask, so being a trigger is what
    // lets the hero through.
    a.controller->collisionMask = ~(1u << 5);
    a.walker->velocity = {0, 0, 5};
    for (int i = 0; i < 120; ++i) a.world.Step(kFrame);
    EXPECT_NEAR(a.feet().z, 6.5f - kRadius - a.controller->skinWidth, 0.01f) << "stopped by the real wall only";
    EXPECT_EQ(heard, (std::vector<std::string>{"hero"})) << "the zone sees the controller pass";
}

TEST(CharacterController, StepsOntoALowLedgeButNotAHighOne) {
    struct Case {
        const char* what;
        float ledgeHeight;
        bool climbs;
    };
    const Case cases[] = {{"low ledge", 0.25f, true}, {"high ledge", 0.6f, false}};
    for (const Case& c : cases) {
        Arena a({0, 0.02f, 0});
        // Half the height as centre rests the ledge on the floor. It runs to z = 8, beyond the 4 m
        // walked in 60 frames.
        SpawnBox(a.world, "ledge", {0, c.ledgeHeight / 2, 5}, {10, c.ledgeHeight, 6});  // front at z = 2
        a.walker->velocity = {0, 0, 4};
        for (int i = 0; i < 60; ++i) {
            a.world.Step(kFrame);
            ASSERT_FALSE(a.TouchesAnySolid()) << c.what << ", frame " << i;
        }
        if (c.climbs) {
            EXPECT_GT(a.feet().z, 3.0f) << c.what;
            EXPECT_NEAR(a.feet().y, c.ledgeHeight + a.controller->skinWidth, 0.02f) << c.what;
            EXPECT_TRUE(a.controller->isGrounded()) << c.what;
        } else {
            EXPECT_LT(a.feet().z, 2.0f - kRadius + 1e-3f) << c.what;
            EXPECT_LT(a.feet().y, 0.05f) << c.what;
        }
    }
}
