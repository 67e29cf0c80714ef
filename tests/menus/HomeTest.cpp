/*
 * Drives the shipped home scene inside the test process and checks its start, map choice,
 * settings, guide and layout. Most tests load a scene, click its controls by object name, and read
 * the outcome from the store, the shared flags and what the screen shows. Several of those flags
 * are static, so the fixture resets them before each test. Until the guide is finished, loading
 * scene 0 wipes the store, so values a test needs on the home screen are written after the load,
 * or once the guide's key is stored. The last tests measure screen rectangles at two screen sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "helpers/LevelWorld.h"
#include "helpers/TempFolder.h"
#include "menus/HandMove.h"
#include "menus/Home.h"
#include "menus/NoviceGuide.h"
#include "menus/TipsManager.h"
#include "platform/io/Input.h"
#include "platform/io/Store.h"
#include "platform/media/Audio.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "round/UIManager.h"
#include "services/AdPlaceholder.h"
#include "services/ChannelSdk.h"

using game::GameManager;
using game::Home;
using game::UIManager;
namespace fs = std::filesystem;

namespace {

// The shipped home scene, with a fresh channel and the shared flags as a new process has them.
class HomeScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The channel is a singleton and the flags below are static, so all of them would
        // otherwise keep what the previous test left.
        game::ChannelSdk::Instance().Release();
        UIManager::Sounds = UIManager::Vibration = true;
        Home::mapID = 1;
        level.LoadContent();
    }

    platform::Store& store() { return level.world.store(); }
    platform::SceneObject& Object(std::string_view name) {
        platform::SceneObject* o = level.world.Find(name);
        // Throwing fails the test with the missing object's name, where returning a reference
        // through a null pointer would be undefined.
        if (!o) throw std::runtime_error("no object " + std::string(name));
        return *o;
    }
    bool Active(std::string_view name) { return Object(name).activeInHierarchy(); }
    // The object must carry the component asked for, here an Image and in Text a Text, as the
    // pointer is used unchecked. Neither helper needs the object to be active.
    std::string Sprite(std::string_view name) { return Object(name).GetComponent<platform::Image>()->sprite; }
    std::string Text(std::string_view name) { return Object(name).GetComponent<platform::Text>()->text; }
    // Clicks the scene's control, so the test goes through its binding.
    void Press(std::string_view name) {
        auto* button = Object(name).GetComponent<platform::Button>();
        // A failed ASSERT returns from Press only: the test is marked as failed, but the caller
        // goes on with its next line. ASSERT also requires this helper to return void.
        ASSERT_TRUE(button && button->clickable()) << name;
        button->Click();
    }
    Home& home() { return *level.world.FindComponent<Home>(); }

    testhelpers::LevelWorld level;
};

TEST_F(HomeScreen, UntilTheGuideIsFinishedEveryStartWipesTheStoreAndAfterItEverythingIsKept) {
    // Each value differs from what a first start leaves behind, so any that survived the load
    // would show. The guide's key is deliberately not among them.
    for (auto [key, value] : {std::pair{"Hero1", 1}, {"Map", 2}, {"Sounds", 0}, {"Vibration", 0}, {"Coin", 77}})
        store().SetInt(key, value);
    level.world.time().scale = 0;  // a round given up from the pause pop-up
    // The static state is spoilt as well, since the home screen must reset it and not only the
    // store.
    GameManager::Level = 4;
    Home::mapID = 3;
    level.LoadScene(0);

    EXPECT_FALSE(store().HasKey("Hero1"));
    EXPECT_FALSE(store().HasKey("Map"));
    // The wipe takes the 77 with it, and the first start then grants 500.
    EXPECT_EQ(store().GetInt("Coin"), 500);
    EXPECT_EQ(GameManager::Gold(), 500);
    EXPECT_EQ(Text("coinText"), "500");
    EXPECT_TRUE(UIManager::Sounds);
    EXPECT_TRUE(UIManager::Vibration);
    EXPECT_EQ(Sprite("audio"), "Icon/UI/SoundOn");
    EXPECT_EQ(Sprite("vibrat"), "Icon/UI/VibrationOn");
    EXPECT_EQ(level.world.audio().masterVolume(), 1.0f);
    EXPECT_EQ(level.world.time().scale, 1.0f);
    EXPECT_EQ(GameManager::Level, 0);
    EXPECT_EQ(Home::mapID, 1);
    EXPECT_TRUE(Active("banner")) << "the banner advert";
    EXPECT_TRUE(Active("NoviceGuide"));
    EXPECT_TRUE(Active("btn1") && Active("head1"));
    EXPECT_FALSE(Active("btn2") || Active("head2"));

    // Leaving after the first step: the next start is a first start again.
    Press("btn1");
    // The guide has two steps, each with its own button and head, and only one pair shows at a
    // time.
    EXPECT_FALSE(Active("btn1") || Active("head1"));
    EXPECT_TRUE(Active("btn2") && Active("head2"));
    // The earlier wipe removed this key, so it is written again as the trace that a second wipe
    // must remove.
    store().SetInt("Hero1", 1);
    level.LoadScene(0);
    EXPECT_FALSE(store().HasKey("Hero1"));
    EXPECT_TRUE(Active("NoviceGuide"));

    Press("btn1");
    Press("btn2");
    EXPECT_FALSE(Active("NoviceGuide"));
    // This key is what ends the wiping; it is written after the second step, not the first.
    EXPECT_EQ(store().GetInt("NoviceGuide"), 1);

    // Much the same values as at the top, now with the guide finished. The 42 cannot be confused
    // with the 500 of a first start.
    for (auto [key, value] : {std::pair{"Hero1", 1}, {"Map", 1}, {"Sounds", 0}, {"Vibration", 0}, {"Coin", 42}})
        store().SetInt(key, value);
    level.LoadScene(0);
    EXPECT_FALSE(Active("NoviceGuide"));
    EXPECT_EQ(store().GetInt("Hero1"), 1);
    EXPECT_EQ(store().GetInt("Map"), 1);
    EXPECT_EQ(GameManager::Gold(), 42);
    EXPECT_EQ(Text("coinText"), "42");
    EXPECT_FALSE(UIManager::Sounds);
    EXPECT_FALSE(UIManager::Vibration);
    EXPECT_EQ(Sprite("audio"), "Icon/UI/SoundOff");
    EXPECT_EQ(Sprite("vibrat"), "Icon/UI/VibrationOff");
    EXPECT_EQ(level.world.audio().masterVolume(), 0.0f);
}

// Browsing never wraps, and a map beyond those unlocked shows its lock and refuses to start.
TEST_F(HomeScreen, MapsAreBrowsedWithoutWrappingAndLockedOnesRefuseToStart) {
    // One press, followed by the selection and the lock expected after it.
    struct Step { const char* control; int mapID; bool locked; };
    struct Case { int unlocked; std::vector<Step> steps; };
    // "Map" counts the maps unlocked beyond the first, so map m is locked when m > Map + 1. With 1
    // stored, map 2 is open and map 3 is locked. Presses past either end are included and must
    // leave the selection at 1 or 3.
    const Case cases[] = {
        {0, {{"Left", 1, false}, {"Right", 2, true}, {"Right", 3, true}, {"Right", 3, true}, {"Left", 2, true},
             {"Left", 1, false}, {"Left", 1, false}}},
        {1, {{"Right", 2, false}, {"Right", 3, true}, {"Left", 2, false}}},
        {2, {{"Right", 2, false}, {"Right", 3, false}}},
    };
    for (const Case& c : cases) {
        level.LoadScene(0);
        // Written after the load, as the first load here still wipes the store. From then on the
        // guide counts as finished, so "Map" has to be set again for each case.
        store().SetInt("NoviceGuide", 1);
        store().SetInt("Map", c.unlocked);
        // The previous case may have ended on another map, so this also shows that a home start
        // goes back to map 1.
        EXPECT_EQ(Sprite("img"), "Icon/Map/Map1") << "authored as map 1";
        EXPECT_FALSE(Active("_lock"));
        for (const Step& s : c.steps) {
            Press(s.control);
            SCOPED_TRACE(std::string("Map ") + std::to_string(c.unlocked) + ", " + s.control + " to " +
                         std::to_string(s.mapID));
            EXPECT_EQ(Home::mapID, s.mapID);
            EXPECT_EQ(Sprite("img"), "Icon/Map/Map" + std::to_string(s.mapID));
            EXPECT_EQ(Active("_lock"), s.locked);
            // The label's text is checked even while the lock is hidden, since reading it does not
            // need an active object.
            EXPECT_EQ(Text("lockText"), "未解锁");
        }
        const Step& last = c.steps.back();
        if (last.locked) {
            Press("playButton");
            EXPECT_FALSE(level.world.loadPending());
            EXPECT_TRUE(Active("tips"));
            EXPECT_EQ(game::TipsManager::Instance->tipsText->text, "未解锁");
        }
    }
}

// The map's own scene is loaded: scene 1, 2 or 3 by the selection, from a copy of the content
// whose maps 2 and 3 are empty scenes.
TEST_F(HomeScreen, StartingAnUnlockedMapLoadsTheSceneOfItsNumber) {
    const testhelpers::TempFolder folder("home-maps");
    const fs::path assets = folder / "assets";
    fs::create_directories(assets / "scenes");
    // The large shared folders are only linked. The scenes folder is a real one, because files are
    // added to it and must not end up in the shipped assets.
    for (const char* part : {"records", "templates", "icons"})
        fs::create_directory_symlink(fs::path(ARENA_TEST_ASSETS) / part, assets / part);
    for (const char* scene : {"0.json", "1.json"})
        fs::copy_file(fs::path(ARENA_TEST_ASSETS) / "scenes" / scene, assets / "scenes" / scene);
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the content is loaded.
    for (const char* scene : {"2.json", "3.json"}) std::ofstream(assets / "scenes" / scene) << R"({"objects": []})";
    // A world of its own, since the fixture's has already loaded the shipped content. Declared
    // after the folder, it is destroyed before the folder is removed.
    testhelpers::LevelWorld maps;
    maps.LoadContent(assets);

    for (int map : {1, 2, 3}) {
        maps.LoadScene(0);
        // A 2 unlocks all three maps. It is set after the load because the guide is never finished
        // here and every load of scene 0 wipes the store.
        maps.world.store().SetInt("Map", 2);
        // The selection starts at 1, so map 3 takes two presses and map 1 none.
        for (int i = 1; i < map; ++i) maps.world.Find("Right")->GetComponent<platform::Button>()->Click();
        maps.world.Find("playButton")->GetComponent<platform::Button>()->Click();
        // The click only requests the scene; the active scene is checked after a step has carried
        // the request out.
        maps.Step();
        EXPECT_EQ(maps.world.activeScene(), map);
        EXPECT_EQ(Home::mapID, map) << "the level reads it as the map played";
    }
}

TEST_F(HomeScreen, TheSettingsSwitchesFlipTwiceBackAndShareTheirKeysWithTheLevel) {
    level.LoadScene(0);
    EXPECT_FALSE(Active("popSetting"));
    Press("settingButton");
    ASSERT_TRUE(Active("popSetting"));

    // Ties a control to its stored key, its static flag and its two icons, so both switches run
    // through the same checks.
    struct Case { const char* control; const char* key; bool* flag; const char* on; const char* off; };
    const Case cases[] = {
        {"audio", "Sounds", &UIManager::Sounds, "Icon/UI/SoundOn", "Icon/UI/SoundOff"},
        {"vibrat", "Vibration", &UIManager::Vibration, "Icon/UI/VibrationOn", "Icon/UI/VibrationOff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Press(c.control);
        EXPECT_FALSE(*c.flag);
        EXPECT_EQ(Sprite(c.control), c.off);
        // The fallback is the opposite of the value expected, here and after the second press, so
        // a key that was never written fails the check.
        EXPECT_EQ(store().GetInt(c.key, 1), 0);
        Press(c.control);
        EXPECT_TRUE(*c.flag);
        EXPECT_EQ(Sprite(c.control), c.on);
        EXPECT_EQ(store().GetInt(c.key, 0), 1);
    }
    // Leaves the sound switched off, which is the state map 1 is expected to start with.
    Press("audio");
    EXPECT_EQ(level.world.audio().masterVolume(), 0.0f) << "the volume follows at once";
    Press("closeSetting");
    EXPECT_FALSE(Active("popSetting"));

    // The level's switches read and write the same keys: what the home screen stored rules in
    // map 1, and what map 1 stores rules at the next home start.
    level.LoadScene(1);
    EXPECT_EQ(Sprite("audio"), "Icon/UI/SoundOff");
    EXPECT_EQ(level.world.audio().masterVolume(), 0.0f);
    // Called directly on the level's own component, this flips the sound from off to on.
    level.world.FindComponent<UIManager>()->SoundSetting();
    level.LoadScene(0);
    EXPECT_TRUE(UIManager::Sounds);
    EXPECT_EQ(Sprite("audio"), "Icon/UI/SoundOn");
    EXPECT_EQ(level.world.audio().masterVolume(), 1.0f);
}

TEST_F(HomeScreen, TheShopAndUpgradeButtonsOpenTheirPanels) {
    level.LoadScene(0);
    for (auto [control, panel] : {std::pair{"shopButton", "ShopPanel"}, {"upgradeButton", "UpgradePanel"}}) {
        EXPECT_FALSE(Active(panel));
        Press(control);
        EXPECT_TRUE(Active(panel)) << control;
        // Closed by hand, so the next button is pressed on the bare home screen again.
        Object(panel).SetActive(false);
    }
}

// The hand turns just past its authored bounds, one reference unit a frame at 60 frames a
// second, and keeps bobbing while time stands still.
TEST_F(HomeScreen, TheGuidesHandBobsBetweenItsBoundsAlsoWhilePaused) {
    level.LoadScene(0);
    level.Step();  // the guide was shown by the screen's start: the hand starts a frame later
    const game::HandMove& hand = *level.world.FindComponent<game::HandMove>();
    // The range must not be empty, or the bounds checked below would mean nothing.
    ASSERT_LT(hand.MinY, hand.MaxY);
    ASSERT_TRUE(hand.rect);
    const platform::RectTransform& rect = *hand.rect;
    EXPECT_EQ(&rect.object(), &hand.object()) << "its own rectangle";
    // The second pass runs with time stopped, so a hand moved by scaled time would fail on its
    // first frame.
    for (float scale : {1.0f, 0.0f}) {
        level.world.time().scale = scale;
        float lowest = rect.anchoredPosition.y, highest = lowest;
        // Seeing both ends can take a full round trip of 2 x (MaxY - MinY + 2) frames, so 200
        // frames are enough for a range of up to 98 units. A wider range needs more.
        for (int frame = 0; frame < 200; ++frame) {
            const float before = rect.anchoredPosition.y;
            level.Step();
            // The step is one unit on the turning frames too: the hand never pauses at an end or
            // jumps back to a bound.
            EXPECT_NEAR(std::abs(rect.anchoredPosition.y - before), 1.0f, 1e-3) << "frame " << frame;
            lowest = std::min(lowest, rect.anchoredPosition.y);
            highest = std::max(highest, rect.anchoredPosition.y);
        }
        // The hand turns only once it is past the bound: with a MinY of 10, its lowest point would
        // be 9.
        EXPECT_NEAR(lowest, hand.MinY - 1, 1e-3) << "scale " << scale;
        EXPECT_NEAR(highest, hand.MaxY + 1, 1e-3) << "scale " << scale;
    }
}

// Every control of the screen is bound to an operation that exists, on an object that is there.
TEST_F(HomeScreen, EveryControlIsBoundToARegisteredOperation) {
    level.world.LoadSceneNow(0);
    std::vector<platform::Button*> buttons;
    level.world.FindComponents(buttons);
    // A lower limit, so that the loop cannot pass by finding few or no buttons.
    EXPECT_GE(buttons.size(), 12u);
    const auto& registry = platform::Registry::Instance();
    for (const platform::Button* button : buttons) {
        EXPECT_FALSE(button->onClick.empty()) << button->object().name();
        for (const auto& binding : button->onClick) {
            // An operation is written as a class name, a dot and a method name. The text is split
            // at the first dot, and without one the substr calls below would not make sense.
            const auto dot = binding.operation.find('.');
            ASSERT_NE(dot, std::string::npos) << binding.operation;
            const auto* cls = registry.FindComponent(binding.operation.substr(0, dot));
            // Either form of registration will do: the full name in the registry itself, or the
            // part after the dot on the component class. The class pointer is null for an unknown
            // class, hence the test before it is used.
            EXPECT_TRUE(registry.FindOperation(binding.operation) ||
                        (cls && cls->FindOperation(binding.operation.substr(dot + 1))))
                << button->object().name() << ": " << binding.operation;
        }
    }
}

// On a 16:9 screen and on a landscape phone, every control lies inside the screen, the
// screen's own controls neither overlap each other nor hide under the banner advert, and
// every label is drawn at 12 pixels or more.
TEST_F(HomeScreen, EveryControlFitsTheScreenAndStaysReadableAtBothSizes) {
    for (auto [width, height] : {std::pair{1280, 720}, {844, 390}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // The size is set before the load, so the scene starts on the screen it is measured on.
        level.world.input().SetScreenSize(width, height);
        level.LoadScene(0);
        // These are hidden on a first start and are shown here so that they are measured too.
        for (const char* panel : {"popSetting", "btn2", "head2"}) Object(panel).SetActive(true);
        const platform::Rect screen{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}};
        const platform::Rect banner = Object("banner").GetComponent<platform::RectTransform>()->screenRect();

        std::vector<platform::Button*> buttons;
        level.world.FindComponents(buttons);
        std::vector<std::pair<std::string, platform::Rect>> screenControls;
        for (const platform::Button* button : buttons) {
            const platform::Rect r = button->object().GetComponent<platform::RectTransform>()->screenRect();
            const std::string name = button->object().name();
            EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= screen.max.x && r.max.y <= screen.max.y) << name;
            // Controls of the guide, the panels and the adverts lie over the home screen by
            // design. They must fit the screen like the rest, but are left out of the overlap
            // checks.
            const bool onTop = button->object().GetComponentInParent<game::NoviceGuide>() ||
                               button->object().transform().IsChildOf(Object("popSetting").transform()) ||
                               button->object().transform().IsChildOf(Object("ShopPanel").transform()) ||
                               button->object().transform().IsChildOf(Object("UpgradePanel").transform()) ||
                               button->object().GetComponentInParent<game::AdPlaceholder>();
            if (!onTop) screenControls.emplace_back(name, r);
        }
        // The comparisons are strict, so rectangles that merely share an edge do not overlap: one
        // ending at x = 100 and one starting there pass.
        auto overlap = [](const platform::Rect& a, const platform::Rect& b) {
            return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
        };
        EXPECT_GE(screenControls.size(), 6u);
        for (size_t i = 0; i < screenControls.size(); ++i) {
            EXPECT_FALSE(overlap(screenControls[i].second, banner)) << screenControls[i].first << " under the banner";
            // Starting at i + 1 compares each pair once and never a control with itself.
            for (size_t j = i + 1; j < screenControls.size(); ++j)
                EXPECT_FALSE(overlap(screenControls[i].second, screenControls[j].second))
                    << screenControls[i].first << " and " << screenControls[j].first;
        }
        // Font sizes are in canvas units, so the drawn size is the font size times the scale: 24
        // at a scale of 0.5 is exactly the 12 pixels allowed.
        const float scale = level.world.FindComponent<platform::Canvas>()->scaleFactor();
        std::vector<platform::Text*> texts;
        level.world.FindComponents(texts);
        for (const platform::Text* t : texts)
            EXPECT_GE(static_cast<float>(t->fontSize) * scale, 12.0f) << t->object().name();
    }
}

// Each pop-up as the player opens it, on the home screen and on a map: its own controls (buttons
// and the volume slider) lie inside the screen, apart from each other and clear of the banner
// advert drawn over everything, and its labels stay readable.
TEST_F(HomeScreen, EveryPopupsOwnControlsFitApartAndClearOfTheBannerAtBothSizes) {
    struct Case {
        int scene;
        std::string popup;
        std::string opener;               // the screen's button that opens it, if any
        std::vector<std::string> shown;   // else what the game shows with it
    };
    const std::vector<Case> cases = {
        {0, "popSetting", "settingButton", {}}, {0, "ShopPanel", "shopButton", {}}, {0, "UpgradePanel", "upgradeButton", {}},
        {0, "NoviceGuide", "", {}},  // a first start shows it
        {1, "panel", "", {"backgrSetting", "panel"}}, {1, "popSuspend", "", {"popSuspend"}}, {1, "win", "", {"win"}},
        {1, "finish", "", {"finish", "buttonRestart"}}, {1, "success", "", {"success"}},
        {1, "ExperienceWeaponUI", "", {"ExperienceWeaponUI"}}};
    for (auto [width, height] : {std::pair{1280, 720}, {844, 390}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", " + c.popup);
            level.world.input().SetScreenSize(width, height);
            level.LoadScene(c.scene);
            if (!c.opener.empty()) {
                // No guide is ever finished in this test, so each load of scene 0 shows it. It is
                // put away before another pop-up is opened, and for the same reason the guide's
                // own case needs no opener.
                Object("NoviceGuide").SetActive(false);
                Press(c.opener);
            }
            for (const std::string& panel : c.shown) Object(panel).SetActive(true);
            // The banner is forced on, so its area is checked against the pop-up whether or not
            // the scene shows it by itself.
            Object("banner").SetActive(true);
            level.Step();
            const platform::SceneObject& popup = Object(c.popup);
            ASSERT_TRUE(popup.activeInHierarchy());
            ASSERT_TRUE(popup.GetComponent<platform::Popup>()) << "back closes it, the focus stays in it";
            const platform::Rect banner = Object("banner").GetComponent<platform::RectTransform>()->screenRect();

            std::vector<std::pair<std::string, platform::Rect>> controls;
            // Generic, so that it takes both buttons and sliders; the type of k then depends on
            // the argument, which is why the member call needs the template keyword. Only controls
            // that are active and belong to the pop-up are kept, as the others are not on screen
            // with it.
            auto collect = [&](const auto& components) {
                for (const auto* k : components)
                    if (k->object().activeInHierarchy() && k->object().transform().IsChildOf(popup.transform()))
                        controls.emplace_back(k->object().name(),
                                              k->object().template GetComponent<platform::RectTransform>()->screenRect());
            };
            std::vector<platform::Button*> buttons;
            std::vector<platform::Slider*> sliders;
            level.world.FindComponents(buttons);
            level.world.FindComponents(sliders);
            collect(buttons);
            collect(sliders);
            // Guards the loops below, which would pass without checking anything if the list were
            // empty.
            EXPECT_FALSE(controls.empty());
            auto overlap = [](const platform::Rect& a, const platform::Rect& b) {
                return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
            };
            for (size_t i = 0; i < controls.size(); ++i) {
                const auto& [name, r] = controls[i];
                if (name == popup.name()) continue;  // a whole-screen tap target holds nothing else
                EXPECT_TRUE(r.min.x >= 0 && r.min.y >= 0 && r.max.x <= width && r.max.y <= height) << name;
                EXPECT_FALSE(overlap(r, banner)) << name << " under the banner";
                for (size_t j = i + 1; j < controls.size(); ++j) {
                    // The shop stacks an item's buy and equip controls in one place, the one
                    // on top showing while the item is not owned.
                    const platform::Rect& o = controls[j].second;
                    // Only rectangles equal on all four edges count as stacked. A pair that is
                    // shifted by even a little is treated as an ordinary overlap and fails.
                    const bool stacked = r.min.x == o.min.x && r.min.y == o.min.y && r.max.x == o.max.x && r.max.y == o.max.y;
                    EXPECT_TRUE(stacked || !overlap(r, o)) << name << " and " << controls[j].first;
                }
            }
            const float scale = level.world.FindComponent<platform::Canvas>()->scaleFactor();
            std::vector<platform::Text*> texts;
            level.world.FindComponents(texts);
            // Only labels visible within this pop-up count; the screen behind it is measured by
            // the previous test.
            for (const platform::Text* t : texts)
                if (t->object().activeInHierarchy() && t->object().transform().IsChildOf(popup.transform())) {
                    EXPECT_GE(static_cast<float>(t->fontSize) * scale, 12.0f) << t->object().name();
                }
        }
    }
}

}  // namespace
