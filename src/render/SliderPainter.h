#pragma once
// Draws a Slider: the track as a band through the middle of its rectangle, the part left of the
// value in the fill colour, and the knob as a disc at the value. The widget renderer calls it
// for every enabled slider, in the canvas's drawing order.

#include "platform/math/Color.h"
#include "platform/ui/RectTransform.h"

namespace platform {
class Slider;
}

namespace render {

class WidgetRenderer;

class SliderPainter {
public:
    static constexpr float kTrackThickness = 0.3f;  // of the rectangle's height

    static void Add(WidgetRenderer& widgets, const platform::Slider& slider, const platform::Rect& r,
                    platform::Color tint);
};

}  // namespace render
