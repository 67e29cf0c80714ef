/*
 * Loads scene 1 into a test world and looks its objects up by name or component type to check how
 * they are set up. ASSERT guards pointers that later lines follow, while EXPECT lets the remaining
 * checks go on. All but the last check see the scene as loaded, before the test steps it.
 */
#include <gtest/gtest.h>

#include "helpers/LevelWorld.h"
#include "platform/media/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"

using namespace platform;

// Map 1 as the runner loads it: the arena, the managers, the hero and camera from their
// templates, and the HUD with every control bound to an operation that exists.
TEST(AssetsScene, MapOneLoadsWithItsArenaManagersAndHud) {
    testhelpers::LevelWorld level;
    level.LoadContent();
    level.world.LoadSceneNow(1);
    World& world = level.world;

    SceneObject* floor = world.Find("Floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_TRUE(floor->isStatic());
    Bounds b = floor->GetComponent<Collider>()->bounds();
    // The floor's top face lies at height 0, and its sides measure 34 by 34.
    EXPECT_NEAR(b.max.y, 0, 1e-4);
    EXPECT_NEAR(b.size().x, 34, 1e-4);
    EXPECT_NEAR(b.size().z, 34, 1e-4);
    for (const char* wall : {"WallNorth", "WallSouth", "WallEast", "WallWest"}) {
        SceneObject* w = world.Find(wall);
        ASSERT_NE(w, nullptr) << wall;
        EXPECT_TRUE(w->isStatic()) << wall;
        EXPECT_EQ(w->GetComponent<Collider>()->shape(), ColliderShape::Box) << wall;
    }
    EXPECT_NE(world.FindComponent<Camera>(), nullptr);
    for (const char* manager : {"UIManager", "GameManager", "UpdateManager", "Spawn", "Blood", "Hero", "CameraRig"})
        EXPECT_NE(world.Find(manager), nullptr) << manager;
    EXPECT_EQ(world.Find("Blood")->transform().childCount(), 4) << "four blood pools";
    // Bullets are on layer 11 and enemies on layer 8; a change to either number in the content has
    // to be made here too.
    EXPECT_FALSE(world.physics().LayersMeet(11, 11)) << "bullets are held apart from each other";
    EXPECT_TRUE(world.physics().LayersMeet(11, 8)) << "and meet enemies";

    // A missing widget and a widget without a Text both come out as null, so either one fails with
    // its name instead of stopping the test.
    for (const char* widget : {"levelText", "amountEnemies", "gold", "tapToStart", "amountDeadEnemies", "goldNextMap",
                               "goldUpgrade", "finish/coinText", "success/coinText", "win/buttons/coinText"})
        EXPECT_NE(world.Find(widget) ? world.Find(widget)->GetComponent<Text>() : nullptr, nullptr) << widget;
    Joystick* stick = world.Find("Canvas/stick")->GetComponent<Joystick>();
    EXPECT_EQ(stick->handle.get(), world.Find("Canvas/stick/Ring/Knob"));

    // Every bound operation resolves to a registered one, so no click logs a dead binding.
    std::vector<Button*> buttons;
    world.FindComponents(buttons);
    for (Button* button : buttons)
        for (const auto& binding : button->onClick) {
            // The name splits at its first dot: in "Menu.Open" the dot is at 4, so the component
            // is "Menu" and the rest, from 5 on, is "Open".
            const auto dot = binding.operation.find('.');
            ASSERT_NE(dot, std::string::npos) << binding.operation;
            const auto* cls = Registry::Instance().FindComponent(binding.operation.substr(0, dot));
            // An operation counts as found when it is registered under its full name, or when its
            // component type is known and has the part after the dot.
            const bool found = Registry::Instance().FindOperation(binding.operation) ||
                               (cls && cls->FindOperation(binding.operation.substr(dot + 1)));
            EXPECT_TRUE(found) << button->object().name() << ": " << binding.operation;
        }
    // The tutor object must still be active after the scene has stepped, not just on load.
    level.Step();
    EXPECT_TRUE(world.Find("tutor")->activeInHierarchy()) << "map 1 waits for the tap";
}
