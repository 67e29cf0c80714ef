/*
 * Drives a Slider through simulated mouse and touch input and checks its value, its dragging state
 * and the changes its listener hears. The fixture builds a canvas with one slider, and each input
 * change is followed by a World::Step, which is when the slider responds to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/io/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

using namespace platform;

namespace {

constexpr double kStep = 1.0 / 60.0;

// A 400-unit slider across the middle of a 1280 × 720 screen: x from 440 to 840, y 340 to 380.
class SliderUi : public ::testing::Test {
protected:
    SliderUi() {
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& o = world.CreateObject("volume", &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.anchoredPosition = {640, 360};
        rt.sizeDelta = {400, 40};
        slider = &o.AddComponent<Slider>();
        slider->SetValue(0.5f);
        // Added after the initial SetValue, so the starting 0.5 is not in heard.
        slider->AddListener([this](float v) { heard.push_back(v); });
        world.input().SetScreenSize(1280, 720);
        world.Step(kStep);
    }
    // Plays one frame of mouse input. The position and button are both set before the step, so a
    // press lands at p.
    void Mouse(Vec2 p, bool down) {
        world.input().SetPointerPosition(p);
        world.input().SetPointerButton(0, down);
        world.Step(kStep);
    }

    World world;
    Slider* slider = nullptr;
    std::vector<float> heard;
};

}  // namespace

TEST_F(SliderUi, APressSetsTheValueUnderItAndTheDragFollowsUntilRelease) {
    // The value is the distance along the track: (540 - 440) / 400 = 0.25.
    Mouse({540, 360}, true);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_TRUE(slider->dragging());
    Mouse({740, 500}, true);  // the drag may leave the track's height
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // Uncut, this would be (2000 - 440) / 400 = 3.9.
    Mouse({2000, 360}, true);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "cut at the end";
    Mouse({2000, 360}, false);
    EXPECT_FALSE(slider->dragging());
    Mouse({440, 360}, false);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "moving without a press changes nothing";
    // One entry per change: neither the release at the far end nor the later move adds another.
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1.0f}));
}

TEST_F(SliderUi, AFingerDragsItAndAPressOffItOrUnderAPanelDoesNothing) {
    // Pressing the left end and moving to the middle gives (640 - 440) / 400 = 0.5.
    world.input().TouchDown(0, {440, 350});
    world.Step(kStep);
    world.input().TouchMove(0, {640, 350});
    world.Step(kStep);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    world.input().TouchUp(0, {840, 350});
    world.Step(kStep);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "the release's own position counts";
    EXPECT_FALSE(slider->dragging());

    // At y 420 the press misses the track, which ends at 380; had it counted, x 540 would have
    // given 0.25.
    Mouse({540, 420}, true);  // above the track
    Mouse({540, 420}, false);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);

    // Created after the slider under the same canvas, with anchors spanning it, so the panel
    // covers the point pressed below.
    SceneObject& panel = world.CreateObject("panel", world.Find("Canvas"));
    auto& rt = panel.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    panel.AddComponent<Image>().raycastTarget = true;
    Mouse({540, 360}, true);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "the panel drawn over it takes the press";
}

TEST_F(SliderUi, SetValueCutsToTheRangeAndSpeaksOnlyOfChanges) {
    struct Case { float set; float expected; };
    // From 0.5, -3 is cut to 0 and 7 to 1. The repeated 0.4 changes nothing, so four calls leave
    // three entries in heard.
    for (Case c : {Case{-3, 0}, Case{0.4f, 0.4f}, Case{0.4f, 0.4f}, Case{7, 1}}) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.set;
    }
    EXPECT_EQ(heard, (std::vector<float>{0, 0.4f, 1}));
}
