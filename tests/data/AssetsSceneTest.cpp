/*
 * Loads the real asset folder and checks that scene 1 comes up with the objects, components and
 * links that it should have. Objects are found by name or by slash-separated path, and a few are
 * then exercised, so a renamed object or a broken reference in the assets shows up here.
 */
#include <gtest/gtest.h>

#include "data/Content.h"
#include "platform/Builtins.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Collider.h"
#include "platform/Image.h"
#include "platform/Joystick.h"
#include "platform/RectTransform.h"
#include "platform/Rigidbody.h"
#include "platform/Text.h"
#include "platform/World.h"

using namespace platform;

// The placeholder level the runner starts in until the real maps exist.
TEST(AssetsScene, TheTestLevelLoadsWithItsFloorWallsCameraAndWidgets) {
    // Component types must be registered before loading, because the content files refer to them
    // by name.
    RegisterBuiltins();
    World world;
    data::Content content;
    content.Load(ARENA_TEST_ASSETS, world);
    world.LoadSceneNow(1);

    SceneObject* floor = world.Find("Floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_TRUE(floor->isStatic());
    // The floor's top has to lie at height 0, with a side of 30 in x and z. The small tolerance
    // allows for float rounding.
    Bounds b = floor->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.max.y, 0, 1e-4);
    EXPECT_NEAR(b.size().x, 30, 1e-4);
    EXPECT_NEAR(b.size().z, 30, 1e-4);
    for (const char* wall : {"WallNorth", "WallEast"}) {
        SceneObject* w = world.Find(wall);
        ASSERT_NE(w, nullptr) << wall;
        EXPECT_TRUE(w->isStatic()) << wall;
        EXPECT_EQ(w->GetComponent<Collider>()->shape, ColliderShape::Box) << wall;
    }
    EXPECT_NE(world.FindComponent<Camera>(), nullptr);
    EXPECT_NE(world.Find("Ball")->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(world.Find("Pillar")->GetComponent<Collider>()->shape, ColliderShape::Capsule);
    EXPECT_NE(world.Find("Crate2")->GetComponent<Rigidbody>(), nullptr);

    ASSERT_NE(world.Find("Canvas/title"), nullptr);
    EXPECT_EQ(world.Find("Canvas/title")->GetComponent<Text>()->text, "Arena");
    Joystick* stick = world.Find("Canvas/stick")->GetComponent<Joystick>();
    EXPECT_EQ(stick->handle.get(), world.Find("Canvas/stick/Ring/Knob"));

    // The button is bound to centring the stick.
    world.Step(1.0 / 60);
    // The stick is moved off centre first, otherwise the click would have nothing visible to undo.
    stick->SetValue({0.5f, 0});
    world.Find("Canvas/hello")->GetComponent<Button>()->Click();
    EXPECT_EQ(stick->value(), Vec2(0, 0));
}
