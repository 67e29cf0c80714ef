#include <gtest/gtest.h>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace {
// A base that is not final, as the enemy's is: finding it takes the cast, whose answer is kept
// per concrete class.
class Shape : public platform::Component {};
class Round final : public Shape {};
class Square final : public Shape {};
class Plain final : public platform::Component {};
}  // namespace

TEST(ComponentLookup, ABaseClassIsFoundOnEveryConcreteClassAndOnNoOther) {
    platform::World world;
    auto& mixed = world.CreateObject("mixed");
    mixed.AddComponent<Plain>();
    Round& round = mixed.AddComponent<Round>();
    auto& square = world.CreateObject("square");
    Square& squareShape = square.AddComponent<Square>();
    auto& plain = world.CreateObject("plain");
    plain.AddComponent<Plain>();
    // Asked over and over in changing order, and of a copy, whose components are new.
    platform::SceneObject& copy = world.Instantiate(mixed);
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(plain.GetComponent<Shape>(), nullptr);
        EXPECT_EQ(mixed.GetComponent<Shape>(), &round);
        EXPECT_EQ(square.GetComponent<Shape>(), &squareShape);
        EXPECT_EQ(copy.GetComponent<Shape>(), copy.GetComponent<Round>());
        EXPECT_NE(copy.GetComponent<Shape>(), nullptr);
        EXPECT_EQ(plain.GetComponent<Shape>(), nullptr);
    }
}
