// `press NAME` reaches every button of the home screen and of a map by its object name: with
// its panel open as the player would see it, the name alone clicks that button and no other.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/console/Console.h"
#include "helpers/LevelWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

namespace {

// Every button of the scene, in creation order, which a reload of the scene keeps.
std::vector<platform::Button*> Buttons(platform::World& world) {
    std::vector<platform::Button*> buttons;
    world.FindComponents(buttons, /*includeInactive=*/true);
    return buttons;
}

std::string PathOf(const platform::SceneObject& object) {
    std::string path = object.name();
    for (const platform::SceneObject* o = object.parent(); o; o = o->parent()) path = o->name() + "/" + path;
    return path;
}

TEST(PressByName, EveryButtonOfTheHomeScreenAndMapOneIsReachedByItsNameAlone) {
    for (const int scene : {0, 1}) {
        // A world of its own for each press: a click may ask for another scene or open a panel.
        auto open = [scene](testhelpers::LevelWorld& level) {
            level.LoadContent();
            level.LoadScene(scene);
            return Buttons(level.world);
        };
        testhelpers::LevelWorld first;
        const size_t count = open(first).size();
        EXPECT_GE(count, 10u) << "scene " << scene;
        for (size_t i = 0; i < count; ++i) {
            testhelpers::LevelWorld level;
            const std::vector<platform::Button*> buttons = open(level);
            ASSERT_EQ(buttons.size(), count);
            platform::SceneObject* object = &buttons[i]->object();
            SCOPED_TRACE("scene " + std::to_string(scene) + ": " + PathOf(*object));
            app::Console console(level.world, testhelpers::LevelWorld::kStep);
            // Open what holds it, as the game does before the player can reach it.
            for (platform::SceneObject* o = object; o; o = o->parent()) o->SetActive(true);
            auto* button = object->GetComponent<platform::Button>();
            button->interactable = true;
            int clicks = 0;
            button->AddListener([&clicks] { ++clicks; });
            const std::string answer = console.Execute("press " + object->name());
            EXPECT_EQ(answer, R"({"ok":true})");
            EXPECT_EQ(clicks, 1) << "another button of the same name took the press";
        }
    }
}

}  // namespace
