/*
 * Holds a world's bounds to their rules: a box that is infinite, NaN or out of order is refused
 * with an exception and leaves the old one standing, and a scene load puts the default box back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/scene/World.h"

using platform::Bounds;
using platform::Vec3;
using platform::World;

TEST(WorldBounds, ABoxMustBeFiniteAndOrderedAndABadOneChangesNothing) {
    World world;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    for (Bounds bad : {Bounds{{0, 0, 0}, {inf, 1, 1}}, Bounds{{nan, 0, 0}, {1, 1, 1}}, Bounds{{2, 0, 0}, {1, 1, 1}}}) {
        EXPECT_THROW(world.SetBounds(bad), std::invalid_argument);
        EXPECT_EQ(world.bounds().min, World::kDefaultBounds.min);
        EXPECT_EQ(world.bounds().max, World::kDefaultBounds.max);
    }
    world.SetBounds({{-5, 0, -5}, {5, 0, 5}});  // a flat box is a box
    EXPECT_EQ(world.bounds().max, (Vec3{5, 0, 5}));
}

TEST(WorldBounds, ClampTakesThePointToTheNearestPointOfTheBoxAndNaNToItsMinimum) {
    const Bounds b{{-1, 0, -2}, {1, 3, 2}};
    struct Case { Vec3 p, expected; };
    // The axes are clamped one by one: 3e9 goes to the maximum 1, -3e9 to the minimum 0 and
    // infinity to the maximum 2, while a NaN in x becomes -1 and leaves y and z as they were.
    for (Case c : {Case{{0, 1, 0}, {0, 1, 0}}, Case{{3e9f, -3e9f, std::numeric_limits<float>::infinity()}, {1, 0, 2}}, Case{{std::nanf(""), 1, 0}, {-1, 1, 0}}})
        EXPECT_EQ(b.Clamp(c.p), c.expected) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST(WorldBounds, ASceneLoadStartsFromTheDefaultBox) {
    World world;
    world.SetSceneBuilder([](World&, int) { return [](World&) {}; });
    world.SetBounds({{-5, 0, -5}, {5, 0, 5}});
    world.LoadSceneNow(1);
    EXPECT_EQ(world.bounds().max, World::kDefaultBounds.max);
}
