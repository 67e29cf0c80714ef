#include <gtest/gtest.h>

#include "platform/scene/World.h"

using platform::Quat;
using platform::Vec3;

namespace {
void ExpectNear(Vec3 a, Vec3 b, const char* what, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}
}  // namespace

TEST(Transform, EulerAnglesFollowTheConventionOfTheGame) {
    struct Case { Vec3 euler; Vec3 forward; };
    for (Case c : {Case{{0, 90, 0}, {1, 0, 0}}, Case{{90, 0, 0}, {0, -1, 0}}, Case{{0, -90, 0}, {-1, 0, 0}},
                   Case{{0, 180, 0}, {0, 0, -1}}}) {
        ExpectNear(Quat::Euler(c.euler) * Vec3::Forward(), c.forward, "forward");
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
    child.transform().SetLocalPosition({0, 0, 2});
    ExpectNear(child.transform().position(), {12, 0, 0}, "child ahead of a parent turned right");
    ExpectNear(child.transform().forward(), {1, 0, 0}, "child faces the parent's way");

    parent.transform().SetLocalScale({2, 2, 2});
    ExpectNear(child.transform().position(), {14, 0, 0}, "parent scale stretches the child's offset");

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
    o.transform().LookAt({1, 0, -5});
    ExpectNear(o.transform().forward(), {0, 0, -1}, "forward");
    ExpectNear(o.transform().up(), {0, 1, 0}, "up");
}

TEST(Transform, ChildrenAreFoundByIndexNameAndPath) {
    platform::World world;
    auto& win = world.CreateObject("win");
    auto& buttons = world.CreateObject("buttons", &win);
    auto& coin = world.CreateObject("coinText", &buttons);
    world.CreateObject("coinText");  // another of the same name elsewhere
    EXPECT_EQ(win.GetChild(0), &buttons);
    EXPECT_EQ(win.FindChild("buttons/coinText"), &coin);
    EXPECT_EQ(world.Find("win/buttons/coinText"), &coin);
    EXPECT_EQ(world.Find("win/nothing"), nullptr);
    EXPECT_EQ(win.GetChild(5), nullptr);
}
