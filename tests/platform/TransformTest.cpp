/*
 * Checks how objects in a scene world are placed, turned, scaled, reparented and looked up. The
 * tests build a small hierarchy, write through one transform and read the result through another,
 * so they depend on parent and child values being composed in the right order. World values are
 * cached, so some tests mix reads and writes to catch a cache that was not refreshed. One test
 * follows the list of moved bodies that physics drains between frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/scene/World.h"
#include "platform/scene/internal/WorldEngine.h"

using platform::Quat;
using platform::Vec3;

namespace {
// Compares component by component with an absolute tolerance. The checks are non-fatal, so a test
// goes on after a mismatch, and the label tells which step failed.
void ExpectNear(Vec3 a, Vec3 b, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}
}  // namespace

// Forward is +z. A yaw of 90 turns it to +x and a pitch of 90 turns it straight down, so positive
// pitch looks downwards.
TEST(Transform, EulerAnglesFollowTheConventionOfTheGame) {
    struct Case { Vec3 euler; Vec3 forward; };
    for (Case c : {Case{{0, 90, 0}, {1, 0, 0}}, Case{{90, 0, 0}, {0, -1, 0}}, Case{{0, -90, 0}, {-1, 0, 0}},
                   Case{{0, 180, 0}, {0, 0, -1}}}) {
        ExpectNear(Quat::Euler(c.euler) * Vec3::Forward(), c.forward, "forward");
        // The round trip compares directions, not angles, because different Euler triples can
        // describe the same rotation.
        ExpectNear(Quat::Euler(Quat::Euler(c.euler).EulerAngles()) * Vec3::Forward(), c.forward, "round trip",
                   1e-3f);  // straight down is a gimbal lock: the angles come back a little less exact
    }
}

TEST(Transform, ChildrenFollowTheirParentAndKeepWorldPlacementWhenReparented) {
    platform::World world;
    auto& parent = world.CreateObject("p");
    auto& child = world.CreateObject("c", &parent);
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    // The offset of 2 ahead is turned by the parent's yaw of 90 from +z to +x, giving 10 + 2 = 12
    // in the world.
    child.transform().SetLocalPosition({0, 0, 2});
    ExpectNear(child.transform().position(), {12, 0, 0}, "child ahead of a parent turned right");
    ExpectNear(child.transform().forward(), {1, 0, 0}, "child faces the parent's way");

    // Only the offset is stretched, not the parent's own position: 10 + 2 * 2 = 14.
    parent.transform().SetLocalScale({2, 2, 2});
    ExpectNear(child.transform().position(), {14, 0, 0}, "parent scale stretches the child's offset");

    // Detaching keeps the world placement by rewriting the local values. The child therefore takes
    // over the turn and the scale of 2 it had inherited, which the inverse check below relies on.
    child.SetParent(nullptr);
    ExpectNear(child.transform().position(), {14, 0, 0}, "a root keeps its world placement");
    ExpectNear(child.transform().localPosition(), {14, 0, 0}, "a root's local values are world values");
    child.transform().SetPosition({1, 1, 1});
    // Still turned right and scaled twice: one unit ahead in the world is half a unit to its left.
    ExpectNear(child.transform().InverseTransformPoint({1, 1, 2}), {-0.5f, 0, 0}, "inverse takes rotation and scale");
}

TEST(Transform, LookAtTurnsTheForwardAxisToTheTarget) {
    platform::World world;
    auto& o = world.CreateObject("o");
    o.transform().SetPosition({1, 0, 1});
    // The argument is a point, not a direction: from (1, 0, 1) to (1, 0, -5) is (0, 0, -6), hence
    // a forward of exactly -z.
    o.transform().LookAt({1, 0, -5});
    ExpectNear(o.transform().forward(), {0, 0, -1}, "forward");
    // Facing back could also be reached by pitching over the top, which would leave the object
    // upside down. The up axis rules that out.
    ExpectNear(o.transform().up(), {0, 1, 0}, "up");
}

TEST(Transform, ChildrenAreFoundByIndexNameAndPath) {
    platform::World world;
    auto& win = world.CreateObject("win");
    auto& buttons = world.CreateObject("buttons", &win);
    auto& coin = world.CreateObject("coinText", &buttons);
    world.CreateObject("coinText");  // another of the same name elsewhere
    EXPECT_EQ(win.GetChild(0), &buttons);
    // A path given to an object starts below it and leaves out its own name, while a path given to
    // the world starts with the name of a root. Results are compared by address, so the root that
    // is also called coinText would not pass.
    EXPECT_EQ(win.FindChild("buttons/coinText"), &coin);
    EXPECT_EQ(world.Find("win/buttons/coinText"), &coin);
    // A path that leads nowhere and an index past the last child both give null, so callers can
    // probe without checking first.
    EXPECT_EQ(world.Find("win/nothing"), nullptr);
    EXPECT_EQ(win.GetChild(5), nullptr);
}

TEST(Transform, DescendantsFollowEveryMoveOfAnAncestorWhicheverWereReadBetween) {
    // A chain root > mid > leaf and a second root; moves and reads interleave so that the
    // cached world values are fresh at some levels and stale at others, and the leaf's world
    // position is checked against its chain composed by hand after every step.
    platform::World world;
    auto& root = world.CreateObject("root");
    auto& other = world.CreateObject("other");
    auto& mid = world.CreateObject("mid", &root);
    auto& leaf = world.CreateObject("leaf", &mid);
    leaf.transform().SetLocalPosition({0, 0, 1});
    mid.transform().SetLocalPosition({1, 0, 0});
    other.transform().SetPosition({0, 5, 0});
    // Works out the expected world position from local values alone, without asking for any world
    // position. At each ancestor the point is scaled, then rotated, then shifted. With the root at
    // (4, 0, 0) and turned by 90, the leaf goes from (0, 0, 1) to (1, 0, 1) under mid and to (5,
    // 0, -1) in the world.
    auto composed = [](const platform::Transform& t) {
        Vec3 p = t.localPosition();
        for (const platform::Transform* a = t.parent(); a; a = a->parent())
            p = a->localPosition() + a->localRotation() * a->localScale().Scale(p);
        return p;
    };
    struct Step { const char* what; std::function<void()> act; };
    // The steps build on each other, so their order matters. Inside a step the read comes first:
    // it refreshes the cached values that the following write has to make stale. Once mid has left
    // the first root, moving that root must no longer shift the leaf.
    const std::vector<Step> steps{
        {"read the leaf, move the root", [&] { (void)leaf.transform().position(); root.transform().SetPosition({3, 0, 0}); }},
        {"move the root again unread", [&] { root.transform().SetPosition({4, 0, 0}); }},
        {"read only mid, turn the root", [&] { (void)mid.transform().position(); root.transform().SetEulerAngles({0, 90, 0}); }},
        {"read the leaf, scale mid", [&] { (void)leaf.transform().position(); mid.transform().SetLocalScale({2, 2, 2}); }},
        {"read the leaf, move mid under the other root", [&] { (void)leaf.transform().position(); mid.SetParent(&other); }},
        {"move the other root unread", [&] { other.transform().SetPosition({0, 6, 0}); }},
        {"read the leaf, move the first root it left", [&] { (void)leaf.transform().position(); root.transform().SetPosition({9, 9, 9}); }},
        {"read the leaf, move the other root", [&] { (void)leaf.transform().position(); other.transform().SetPosition({-2, 0, 0}); }},
        {"mid back to root", [&] { mid.SetParent(nullptr); }},
    };
    for (const Step& s : steps) {
        s.act();
        ExpectNear(leaf.transform().position(), composed(leaf.transform()), s.what);
        ExpectNear(mid.transform().position(), composed(mid.transform()), s.what);
    }
}

TEST(Transform, ABodyBelowAMovedAncestorIsReportedOncePerSync) {
    platform::World world;
    auto& root = world.CreateObject("root");
    // The body sits two levels below the object that gets moved, and neither the root nor mid has
    // one, so the leaf is the only object that may be listed.
    auto& leaf = world.CreateObject("leaf", &world.CreateObject("mid", &root));
    leaf.SetHasBody(true);
    // Held by reference, so it shows what the world adds later, and clearing it empties the
    // world's own list.
    auto& moved = platform::WorldEngine::MovedBodies(world);
    // Both halves are needed to get ready for the next round: the flag is cleared on each object
    // and the list is emptied.
    auto sync = [&] {  // as the physics does: read the placement, clear the flag
        for (platform::SceneObject* o : moved) {
            (void)o->transform().position();
            o->ClearMovedFlag();
        }
        moved.clear();
    };
    (void)leaf.transform().position();  // as the physics does when it files the body
    for (int round = 0; round < 3; ++round) {
        // Two writes to the root in one round must still leave a single entry for the leaf, not
        // one for each write.
        root.transform().SetPosition({static_cast<float>(round), 0, 0});
        root.transform().SetEulerAngles({0, 10.0f * static_cast<float>(round), 0});
        EXPECT_EQ(moved, std::vector<platform::SceneObject*>{&leaf}) << "round " << round;
        sync();
    }
}

TEST(Transform, PositionAndRotationTogetherEqualRotationThenPositionBitForBit) {
    // Under a turned, scaled parent and at the root, one read between or none: the placement
    // set in one call is the one the two calls leave, to the last bit.
    platform::World world;
    auto& parent = world.CreateObject("parent");
    parent.transform().SetPosition({1.5f, -2, 0.25f});
    parent.transform().SetEulerAngles({10, 35, -5});
    // The three factors differ, so mixing up the order of scale and rotation would show in the
    // results.
    parent.transform().SetLocalScale({1.5f, 0.5f, 2});
    const Vec3 p{3.1f, 0.7f, -4.3f};
    const Quat q = Quat::Euler({0, 71.3f, 4});
    // The cast gives both entries of the braced list the same type, without which the loop would
    // not compile. A null parent creates a root.
    for (platform::SceneObject* above : {&parent, static_cast<platform::SceneObject*>(nullptr)}) {
        for (bool readFirst : {false, true}) {
            auto& together = world.CreateObject("together", above);
            auto& apart = world.CreateObject("apart", above);
            if (readFirst) {
                (void)together.transform().position();
                (void)apart.transform().position();
            }
            together.transform().SetPositionAndRotation(p, q);
            // Rotation first, then position: this is the order the single call has to reproduce.
            apart.transform().SetRotation(q);
            apart.transform().SetPosition(p);
            const char* where = above ? "under the parent" : "at the root";
            // Exact equality, not a tolerance. Local values are compared as well as world values,
            // since the setters take world values and have to convert them for an object under a
            // parent.
            EXPECT_EQ(together.transform().localPosition(), apart.transform().localPosition()) << where;
            EXPECT_EQ(together.transform().localRotation(), apart.transform().localRotation()) << where;
            EXPECT_EQ(together.transform().position(), apart.transform().position()) << where;
            EXPECT_EQ(together.transform().rotation(), apart.transform().rotation()) << where;
        }
    }
}
