// Play without touching the screen: the arrows, the stick, Enter, Escape and the pause key on a
// canvas of buttons, pop-ups and a joystick, as the window feeds them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/Input.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

using namespace platform;

namespace {

constexpr double kStep = 1.0 / 60.0;
int g_closed = 0, g_started = 0;

class Focus : public ::testing::Test {
protected:
    Focus() : canvasObject(world.CreateObject("Canvas")), canvas(canvasObject.AddComponent<Canvas>()) {
        auto& r = Registry::Instance();
        r.AddOperation({"FocusTest.Close", true, [](std::string_view) -> Json { return ++g_closed, nullptr; }});
        r.AddOperation({"FocusTest.Start", true, [](std::string_view) -> Json { return ++g_started, nullptr; }});
        g_closed = g_started = 0;
        world.input().SetScreenSize(1280, 720);
        world.Step(kStep);
    }

    // A 160 × 80 button centred at `at` (screen pixels from the bottom-left), counting its clicks.
    Button& Add(const std::string& name, Vec2 at, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent ? parent : &canvasObject);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = at;
        rt.sizeDelta = {160, 80};
        o.AddComponent<Image>();
        auto& b = o.AddComponent<Button>();
        b.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // A full-screen panel marked as a pop-up that back closes through FocusTest.Close.
    SceneObject& AddPopup(const std::string& name) {
        SceneObject& o = world.CreateObject(name, &canvasObject);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = {0, 0}, rt.anchorMax = {1, 1}, rt.sizeDelta = {0, 0};
        o.AddComponent<Popup>().close = {{"FocusTest.Close", "", {}}};
        return o;
    }
    void Press(Input::Key key) {
        world.input().SetKey(key, true);
        world.Step(kStep);
        world.input().SetKey(key, false);
        world.Step(kStep);
    }
    std::string Focused() {
        const SceneObject* o = FocusNavigator::Shown(world);
        return o ? o->name() : "";
    }

    World world;
    SceneObject& canvasObject;
    Canvas& canvas;
    std::vector<std::string> clicks;
};

TEST_F(Focus, TheArrowsMoveTheFocusToTheNearestButtonThatWayOnScreenAndEnterClicksIt) {
    Add("topLeft", {300, 500});
    Add("topRight", {900, 520});
    Add("bottomLeft", {300, 200});
    Add("bottomRight", {950, 150});
    world.Step(kStep);
    EXPECT_EQ(Focused(), "") << "no focus shows before a key is used";

    Press(Input::Key::Right);
    EXPECT_EQ(Focused(), "topLeft") << "the first push shows the focus at the top left without moving it";
    struct Case {
        Input::Key key;
        std::string to;
    };
    const Case moves[] = {
        {Input::Key::Right, "topRight"},
        {Input::Key::Down, "bottomRight"},
        {Input::Key::Left, "bottomLeft"},      // along the row, not up to the nearer topRight
        {Input::Key::Left, "bottomLeft"},      // nothing further that way: the focus stays
        {Input::Key::Up, "topLeft"},
    };
    for (const Case& m : moves) {
        Press(m.key);
        EXPECT_EQ(Focused(), m.to) << "key " << Input::KeyName(m.key);
    }
    EXPECT_TRUE(clicks.empty()) << "moving clicks nothing";
    Press(Input::Key::Enter);
    EXPECT_EQ(clicks, std::vector<std::string>{"topLeft"});

    // The stick moves the focus once per push, not once per frame it is held.
    world.input().SetControllerStick({1, 0});
    for (int i = 0; i < 5; ++i) world.Step(kStep);
    EXPECT_EQ(Focused(), "topRight");
    world.input().SetControllerStick({0, 0});
    world.Step(kStep);
    world.input().SetControllerStick({0, -0.9f});
    world.Step(kStep);
    EXPECT_EQ(Focused(), "bottomRight");

    // A press of the mouse hides the focus; a non-interactable button never takes it.
    world.input().SetPointerPosition({10, 10});
    world.input().SetPointerButton(0, true);
    world.Step(kStep);
    world.input().SetPointerButton(0, false);
    world.Step(kStep);
    EXPECT_EQ(Focused(), "");
}

// A confirm with nothing shown yet chooses nothing unseen where there is a choice, and presses
// the one control of a panel that offers no other (the tap to start).
TEST_F(Focus, TheFirstConfirmPressesALoneControl) {
    SceneObject& tap = AddPopup("tutor");
    Add("tapToStart", {640, 360}, &tap);
    world.Step(kStep);
    Press(Input::Key::Enter);
    EXPECT_EQ(clicks, std::vector<std::string>{"tapToStart"});
}

TEST_F(Focus, AmongSeveralControlsTheFirstConfirmOnlyShowsTheFocus) {
    Add("left", {300, 360});
    Add("right", {900, 360});
    world.Step(kStep);
    Press(Input::Key::Enter);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(Focused(), "left");
    Press(Input::Key::Enter);
    EXPECT_EQ(clicks, std::vector<std::string>{"left"});
}

TEST_F(Focus, TheTopmostPopupHoldsTheFocusAndBackClosesItWhileOnTheScreenBackDoesNothing) {
    Add("play", {640, 360});
    Press(Input::Key::Escape);
    EXPECT_EQ(g_closed, 0) << "no pop-up open: back does nothing";
    Press(Input::Key::Down);
    EXPECT_EQ(Focused(), "play");

    SceneObject& settings = AddPopup("settings");
    Add("sound", {400, 400}, &settings);
    Button& dear = Add("dear", {880, 400}, &settings);
    dear.interactable = false;
    SceneObject& confirm = AddPopup("confirm");  // drawn after settings, so on top
    Add("yes", {640, 200}, &confirm);
    world.Step(kStep);
    EXPECT_EQ(Focused(), "yes") << "a pop-up opened while the keys are in use takes the focus";
    for (Input::Key k : {Input::Key::Up, Input::Key::Left, Input::Key::Right}) Press(k);
    EXPECT_EQ(Focused(), "yes") << "the focus never leaves the topmost pop-up";

    Press(Input::Key::Escape);
    EXPECT_EQ(g_closed, 1) << "back runs the topmost pop-up's close bindings";
    confirm.SetActive(false);
    world.Step(kStep);
    EXPECT_EQ(Focused(), "sound");
    Press(Input::Key::Right);
    EXPECT_EQ(Focused(), "sound") << "a button the player cannot press takes no focus";
}

TEST_F(Focus, WithAJoystickOnScreenTheArrowsSteerAndThePauseKeyRunsTheCanvasStartBindings) {
    Add("pause", {1200, 680});
    SceneObject& stick = world.CreateObject("stick", &canvasObject);
    auto& rt = stick.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0}, rt.anchorMax = {0.5f, 1}, rt.sizeDelta = {0, 0};
    stick.AddComponent<Joystick>();
    canvas.onStart = {{"FocusTest.Start", "", {}}};
    world.Step(kStep);

    Press(Input::Key::Up);
    Press(Input::Key::Enter);
    EXPECT_EQ(Focused(), "");
    EXPECT_TRUE(clicks.empty()) << "in play the keys steer and press nothing";
    Press(Input::Key::Pause);
    Press(Input::Key::P);
    EXPECT_EQ(g_started, 2) << "the pause key and P both pause";

    SceneObject& pop = AddPopup("popSuspend");
    Add("continue", {640, 360}, &pop);
    world.Step(kStep);
    Press(Input::Key::Down);
    EXPECT_EQ(Focused(), "continue") << "a pop-up over the level takes the focus";
}

TEST_F(Focus, OnlyControlsAFingerCouldReachAtTheirCentreTakeTheFocus) {
    // A card whose buy control lies over its equip control, as the shop stacks them, and a
    // button half under a panel drawn after it: only what is on top at the centre is offered.
    Add("equip", {300, 360});
    Add("buy", {300, 360});
    Add("shaded", {900, 360});
    SceneObject& cover = world.CreateObject("cover", &canvasObject);
    auto& rt = cover.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {900, 330};
    rt.sizeDelta = {400, 200};
    Image& shade = cover.AddComponent<Image>();
    Add("next", {300, 150});
    world.Step(kStep);

    Press(Input::Key::Down);
    EXPECT_EQ(Focused(), "buy");
    for (Input::Key k : {Input::Key::Right, Input::Key::Right}) Press(k);
    EXPECT_EQ(Focused(), "buy") << "the covered equip and the shaded button are out of reach";
    Press(Input::Key::Enter);
    EXPECT_EQ(clicks, std::vector<std::string>{"buy"});

    // What covers takes presses only as a raycast target: a picture drawn over is seen through.
    shade.raycastTarget = false;
    Press(Input::Key::Right);
    EXPECT_EQ(Focused(), "shaded");
    world.Find("buy")->SetActive(false);
    world.Step(kStep);
    EXPECT_EQ(Focused(), "shaded");
    Press(Input::Key::Left);
    EXPECT_EQ(Focused(), "equip") << "once the buy control goes the equip control is on top";
}

TEST_F(Focus, LeftAndRightStepAFocusedSliderWhileUpAndDownLeaveIt) {
    // As on a settings panel: a wide slider under a switch that sits off its centre, the close
    // button under both.
    Add("mute", {500, 500});
    SceneObject& o = world.CreateObject("volume", &canvasObject);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.anchoredPosition = {700, 300};
    rt.sizeDelta = {400, 40};
    Slider& slider = o.AddComponent<Slider>();
    slider.step = 0.25f;
    slider.SetValue(0.5f);
    Add("close", {500, 100});
    world.Step(kStep);

    Press(Input::Key::Down);
    ASSERT_EQ(Focused(), "mute");
    Press(Input::Key::Down);
    EXPECT_EQ(Focused(), "volume") << "the next row down, not the control straight under the switch beyond it";
    struct Case {
        Input::Key key;
        float value;
    };
    for (Case c : {Case{Input::Key::Left, 0.25f}, Case{Input::Key::Left, 0}, Case{Input::Key::Left, 0},
                   Case{Input::Key::Right, 0.25f}}) {
        Press(c.key);
        EXPECT_EQ(Focused(), "volume");
        EXPECT_FLOAT_EQ(slider.value(), c.value) << Input::KeyName(c.key);
    }
    world.input().SetControllerStick({1, 0});
    world.Step(kStep);
    world.input().SetControllerStick({0, 0});
    world.Step(kStep);
    EXPECT_FLOAT_EQ(slider.value(), 0.5f) << "the stick steps it too";
    Press(Input::Key::Enter);
    EXPECT_TRUE(clicks.empty()) << "confirm on a slider presses nothing";
    Press(Input::Key::Down);
    EXPECT_EQ(Focused(), "close");
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
}

}  // namespace
