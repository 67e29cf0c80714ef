/*
 * Queues a slider's track, fill and knob into the widget renderer's vertex list from back to
 * front, with each colour multiplied by the caller's tint.
 */
#include "render/SliderPainter.h"

#include <algorithm>

#include "platform/ui/Slider.h"
#include "render/WidgetRenderer.h"

namespace render {

namespace {
platform::Color Tinted(platform::Color c, platform::Color t) { return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a}; }
}  // namespace

void SliderPainter::Add(WidgetRenderer& widgets, const platform::Slider& slider, const platform::Rect& r,
                        platform::Color tint) {
    const float height = r.max.y - r.min.y;
    const float midY = (r.min.y + r.max.y) * 0.5f;
    const float half = height * kTrackThickness * 0.5f;
    // A value of 0 puts the knob's centre on the left edge and 1 puts it on the right edge, so
    // half the disc reaches past the rectangle there.
    const float knobX = r.min.x + (r.max.x - r.min.x) * slider.value();
    widgets.AddRect({{r.min.x, midY - half}, {r.max.x, midY + half}}, Tinted(slider.trackColor, tint));
    if (knobX > r.min.x) widgets.AddRect({{r.min.x, midY - half}, {knobX, midY + half}}, Tinted(slider.fillColor, tint));
    widgets.AddCircle({knobX, midY}, std::max(height * 0.5f, 1.0f), Tinted(slider.knobColor, tint));
}

}  // namespace render
