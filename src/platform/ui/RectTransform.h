#pragma once
// The screen rectangle of a widget, anchored in its parent's rectangle. Sizes and positions
// are in reference units (the canvas's 1280 × 720 space); the root Canvas turns them into
// screen pixels (see Canvas for the scale). Screen space: pixels, origin bottom-left, y up.
//
// The parent rectangle is that of the nearest ancestor carrying a RectTransform or a root
// Canvas; an object in between with neither passes its parent's rectangle through, and so
// does an object carrying a widget but no RectTransform (it fills its parent). Of the
// object's Transform only the local scale counts (scale and punch tweens on buttons): it
// scales the rectangle, and everything inside it, about the pivot. Rotation is not drawn.

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace platform {

// An axis-aligned rectangle in screen pixels.
struct Rect {
    Vec2 min, max;
    constexpr bool operator==(const Rect&) const = default;
    constexpr Vec2 size() const { return max - min; }
    constexpr Vec2 center() const { return (min + max) * 0.5f; }
    // Edges: the left and bottom belong to the rectangle, the right and top do not, so two
    // widgets side by side never both own a point.
    constexpr bool Contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

// Where a widget lies on the screen, and how many screen pixels one reference unit covers
// inside it (per axis: the canvas scale times the local scales of the widget and its ancestors).
struct WidgetLayout {
    Rect rect;
    Vec2 scale{1, 1};
};

class RectTransform final : public Component {
public:
    // All in the parent rectangle: anchors and pivot in 0..1 of it (0,0 bottom-left).
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};           // in 0..1 of this rectangle
    Vec2 anchoredPosition;            // reference units, from the anchors' pivot point to the pivot
    // Reference units: the size where the anchors meet; where they are apart, what is added
    // to the span between them (negative insets it).
    Vec2 sizeDelta{100, 100};

    // The rectangle for the renderer and for hit-testing. Walks up to the canvas; the
    // renderer gets every rectangle at once, top-down, from Canvas::CollectDrawOrder.
    Rect screenRect() const { return LayoutOf(object()).rect; }

    // Moves the pivot onto a screen point (the floating joystick's ring under the finger).
    void SetPivotScreenPosition(Vec2 screenPoint);

    // The layout of any object: its own rectangle, or its parent's passed through.
    static WidgetLayout LayoutOf(const SceneObject& object);
    // One step of the layout: this rectangle inside its parent's layout, with the local scale
    // of its object applied.
    WidgetLayout Place(const WidgetLayout& parent) const;

    static void Describe(Describer<RectTransform>& d);
};

}  // namespace platform
