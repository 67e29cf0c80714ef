// The comfort switches: the stick's side and the frame cap, kept in the stored settings and
// put in place when a level starts.

#include <gtest/gtest.h>

#include "menus/ComfortSettings.h"
#include "platform/io/Store.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using game::ComfortSettings;
using platform::RectTransform;
using platform::Vec2;

constexpr double kStep = 1.0 / 60.0;

// A level's HUD as far as the switches care: the stick's area over the left half, the
// ultimate button in the bottom-right corner, and the switches with their texts.
struct Hud {
    // The component's lists and texts are assigned after AddComponent, so they are complete only
    // once the constructor returns. Tests fill the store before building this and step the world
    // afterwards, and that first step is where the stored choices show.
    explicit Hud(platform::World& world) {
        auto& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<platform::Canvas>();
        stick = &world.CreateObject("stick", &canvas).AddComponent<RectTransform>();
        stick->anchorMin = {0, 0}, stick->anchorMax = {0.5f, 0.8f}, stick->sizeDelta = {0, 0};
        ultimate = &world.CreateObject("ultimateButton", &canvas).AddComponent<RectTransform>();
        // Anchors and pivot share one corner, so mirroring has to turn all three x values from 1
        // to 0 and the offset from -60 to 60. Missing one would leave the button partly on the old
        // side.
        ultimate->anchorMin = ultimate->anchorMax = ultimate->pivot = {1, 0};
        ultimate->anchoredPosition = {-60, 200};
        auto& switches = world.CreateObject("ComfortSwitches", &canvas);
        left = &world.CreateObject("leftHandedLabel", &switches).AddComponent<platform::Text>();
        cap = &world.CreateObject("frameCapLabel", &switches).AddComponent<platform::Text>();
        settings = &switches.AddComponent<ComfortSettings>();
        // No object here is called "missing", so both tests also run over a listed name that
        // cannot be found.
        settings->mirrored = {"stick", "ultimateButton", "missing"};
        settings->leftHandedText = left, settings->frameCapText = cap;
        settings->leftHandedLabels = {"off", "on"};
        settings->frameCapLabels = {"display", "30", "60"};
    }
    // The world owns what these point to, so it must be declared before the Hud and outlive it.
    RectTransform* stick;
    RectTransform* ultimate;
    platform::Text* left;
    platform::Text* cap;
    ComfortSettings* settings;
};

TEST(ComfortSettings, ALeftHandedStoreMovesTheStickRightAndTheUltimateLeftAtLevelStartAndTheSwitchMovesThemBack) {
    platform::World world;
    world.store().SetInt(ComfortSettings::kLeftHandedKey, 1);
    Hud hud(world);
    world.Step(kStep);
    // Mirroring swaps the anchors as well as reflecting them: the new minimum is 1 - 0.5 = 0.5 and
    // the new maximum 1 - 0 = 1.
    EXPECT_EQ(hud.stick->anchorMin.x, 0.5f);
    EXPECT_EQ(hud.stick->anchorMax.x, 1.0f);
    EXPECT_EQ(hud.stick->anchorMax.y, 0.8f) << "only the sides change";
    EXPECT_EQ(hud.ultimate->anchorMin.x, 0.0f);
    EXPECT_EQ(hud.ultimate->pivot.x, 0.0f);
    EXPECT_EQ(hud.ultimate->anchoredPosition.x, 60.0f);
    EXPECT_EQ(hud.left->text, "on");

    hud.settings->LeftHanded();
    EXPECT_EQ(hud.stick->anchorMin.x, 0.0f);
    EXPECT_EQ(hud.stick->anchorMax.x, 0.5f);
    EXPECT_EQ(hud.ultimate->anchoredPosition.x, -60.0f);
    EXPECT_EQ(hud.left->text, "off");
    // The fallback of -1 tells a stored 0 from a key that is absent.
    EXPECT_EQ(world.store().GetInt(ComfortSettings::kLeftHandedKey, -1), 0);
}

TEST(ComfortSettings, TheFrameCapGoesRoundThirtySixtyAndTheDisplaysRateAndAStrayStoredValueReadsAsTheDisplays) {
    platform::World world;
    world.store().SetInt(ComfortSettings::kFrameCapKey, 45);
    Hud hud(world);
    world.Step(kStep);
    EXPECT_EQ(ComfortSettings::FrameCapHz, 0);
    EXPECT_EQ(hud.cap->text, "display");
    struct Step {
        int hz;
        const char* text;
    };
    // The stray 45 reads as 0, so the first press gives 30. The fourth press proves that the round
    // closes after the display's rate.
    for (Step s : {Step{30, "30"}, Step{60, "60"}, Step{0, "display"}, Step{30, "30"}}) {
        hud.settings->FrameCap();
        EXPECT_EQ(ComfortSettings::FrameCapHz, s.hz);
        EXPECT_EQ(hud.cap->text, s.text);
        EXPECT_EQ(world.store().GetInt(ComfortSettings::kFrameCapKey, -1), s.hz);
    }
    EXPECT_EQ(hud.stick->anchorMin.x, 0.0f) << "right-handed by default: nothing moved";
}

}  // namespace
