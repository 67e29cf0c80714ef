// The widgets keep inside the display's safe area, at a desktop window's size and a phone's.

#include <gtest/gtest.h>

#include "platform/io/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {

TEST(CanvasSafeArea, CornerWidgetsSitInsideTheInsetsAndScaleByTheSafeHeight) {
    struct Case {
        int width, height;
        float left, bottom, right, top;
    };
    // The second case insets only the sides, so the scale stays 1 and the left button starts at x
    // = 60 + 20 = 80. In the third the safe height is 390 - 21 = 369, giving a scale of 369 / 720
    // = 0.5125, so that button starts at x = 47 + 10.25 = 57.25 and y = 21 + 10.25 = 31.25.
    const Case cases[] = {{1280, 720, 0, 0, 0, 0}, {1280, 720, 60, 0, 60, 0}, {844, 390, 47, 21, 47, 0}};
    for (const Case& c : cases) {
        World world;
        world.input().SetScreenSize(c.width, c.height);
        world.input().SetSafeInsets(c.left, c.bottom, c.right, c.top);
        SceneObject& root = world.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        // A 200 × 100 button in each of the two lower corners, 20 reference units in.
        auto corner = [&](Vec2 anchor) -> const RectTransform& {
            auto& rt = world.CreateObject("corner", &root).AddComponent<RectTransform>();
            // With both anchors and the pivot on one corner, anchoredPosition is the gap from that
            // corner; x is negative on the right so that the gap runs inwards.
            rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
            rt.anchoredPosition = {anchor.x == 0 ? 20.0f : -20.0f, 20};
            rt.sizeDelta = {200, 100};
            return rt;
        };
        const Rect lowLeft = corner({0, 0}).screenRect(), lowRight = corner({1, 0}).screenRect();
        const float scale = (static_cast<float>(c.height) - c.bottom - c.top) / 720;
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_NEAR(lowLeft.min.x, c.left + 20 * scale, 1e-3) << what;
        EXPECT_NEAR(lowLeft.min.y, c.bottom + 20 * scale, 1e-3) << what;
        EXPECT_NEAR(lowRight.max.x, static_cast<float>(c.width) - c.right - 20 * scale, 1e-3) << what;
        EXPECT_NEAR(lowLeft.size().y, 100 * scale, 1e-3) << what;
    }
}

TEST(CanvasSafeArea, InsetsWiderThanTheScreenStillLeaveAnAreaAndNegativeOnesCountAsNone) {
    Input in;
    in.SetScreenSize(100, 50);
    // The side insets add up to 160 on a width of 100, so plain subtraction would leave -60.
    in.SetSafeInsets(80, -5, 80, 10);
    EXPECT_EQ(in.safeMin().y, 0);
    EXPECT_GE(in.safeMax().x - in.safeMin().x, 1);
    EXPECT_LE(in.safeMax().x, 100);
}

}  // namespace
