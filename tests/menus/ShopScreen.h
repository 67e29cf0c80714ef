#pragma once
// The home screen as far as its panels need it: a canvas holding the gold text of a Home, the
// tip banner and a copy of a shipped panel template, over a stored-settings file in a folder
// that outlives the world. A restart is a second ShopScreen over the same folder.

#include <filesystem>
#include <string_view>

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "helpers/LevelWorld.h"
#include "menus/Home.h"
#include "platform/io/Store.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace menustest {

class ShopScreen {
public:
    testhelpers::LevelWorld level;
    game::Home* home = nullptr;
    platform::Text* gold = nullptr;  // the home screen's gold text
    platform::SceneObject* panel = nullptr;

    ShopScreen(const std::filesystem::path& dataDir, std::string_view panelTemplate, bool withHome = true) {
        level.world.SetStore(platform::Store::Open(dataDir / platform::Store::kFileName));
        level.LoadContent();
        // The guide is done, or the home screen's start would wipe what the test stored.
        if (!level.world.store().HasKey("NoviceGuide")) level.world.store().SetInt("NoviceGuide", 1);
        // As the home screen's start: the balance from the stored "Coin".
        game::GameManager::SetGold(level.world.store().GetInt("Coin", 0));
        platform::SceneObject& canvas = level.world.CreateObject("Canvas");
        canvas.AddComponent<platform::Canvas>();
        platform::SceneObject& homeObject = level.world.CreateObject("Home", &canvas);
        home = &homeObject.AddComponent<game::Home>();
        gold = &level.world.CreateObject("coinText", &canvas).AddComponent<platform::Text>();
        home->coinText = gold;
        level.world.Instantiate(*level.world.FindTemplate("TipsManager"));
        panel = &level.world.Instantiate(*level.world.FindTemplate(panelTemplate), &canvas);
        if (!withHome) home = nullptr;
    }

    // Opens the panel as the home screen's button does, and runs a frame.
    template <class Panel>
    Panel& Open() {
        Panel& p = *panel->GetComponent<Panel>();
        if (home) p.home = home;
        panel->SetActive(true);
        level.Step();
        return p;
    }

    platform::SceneObject& Object(std::string_view name) {
        platform::SceneObject* o = level.world.Find(name);
        if (!o) ADD_FAILURE() << "no object " << name;
        return *o;
    }
    bool Shown(std::string_view name) { return Object(name).activeInHierarchy(); }
    platform::Button* ButtonOf(std::string_view name) {
        auto* button = Object(name).GetComponent<platform::Button>();
        EXPECT_NE(button, nullptr) << name;
        return button;
    }
    // A frame passes, as one does before any press of the player's; then whether the control
    // can be pressed.
    bool Pressable(std::string_view name) {
        level.Step();
        platform::Button* button = ButtonOf(name);
        return button && button->clickable();
    }
    // A click on the control, as the canvas gives it: through its authored binding.
    void Press(std::string_view name) {
        EXPECT_TRUE(Pressable(name)) << name;
        if (platform::Button* button = ButtonOf(name)) button->Click();
    }
    bool TipShown() {
        platform::SceneObject* banner = level.world.Find("tips");
        return banner && banner->activeInHierarchy();
    }
};

}  // namespace menustest
