/*
 * Computes where widgets lie on the screen. Walk climbs to the root of the tree, takes the layout
 * of the topmost Canvas, or a default screen if there is none, and on the way back down lets each
 * RectTransform place itself in its parent's layout. SetPivotScreenPosition solves the same sums
 * for the position. No result is kept here, so each query walks the parents again.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Describer.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 LerpVec(Vec2 a, Vec2 b, Vec2 t) { return {Lerp(a.x, b.x, t.x), Lerp(a.y, b.y, t.y)}; }

// The screen of an object's world at the default reference canvas, for trees with no canvas.
WidgetLayout DefaultScreen(const SceneObject& o) {
    Vec2 screen = o.world() ? o.world()->input().screenSize() : Canvas::kReferenceResolution;
    float s = Canvas::ScaleFactor(screen, Canvas::kReferenceResolution, Canvas::kMatchHeight);
    return {{{0, 0}, screen}, {s, s}};
}

// `underCanvas` comes back true when a root canvas lies at or above `o`.
WidgetLayout Walk(const SceneObject& o, bool& underCanvas) {
    bool above = false;
    WidgetLayout parent;
    if (const SceneObject* p = o.parent()) parent = Walk(*p, above);
    // Only the topmost canvas supplies its own layout, and a RectTransform beside it is not
    // applied. A canvas further down is treated like any other object.
    if (!above) {
        if (const Canvas* c = o.GetComponent<Canvas>()) {
            underCanvas = true;
            return c->layout();
        }
        if (!o.parent()) parent = DefaultScreen(o);
    }
    underCanvas = above;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    return rt ? rt->Place(parent) : parent;
}

}  // namespace

WidgetLayout RectTransform::Place(const WidgetLayout& parent) const {
    // Per axis, with a parent from 0 to 1000 at scale 2, anchors and pivot at 0.5, position 10 and
    // size 100: the pivot lands on 500 + 20 = 520, the size is 200, and the rectangle runs from
    // 420 to 620.
    Vec2 span = parent.rect.size();
    Vec2 anchorLow = parent.rect.min + Mul(anchorMin, span);
    Vec2 anchorHigh = parent.rect.min + Mul(anchorMax, span);
    Vec2 pivotPoint = LerpVec(anchorLow, anchorHigh, pivot) + Mul(anchoredPosition, parent.scale);
    Vec2 size = (anchorHigh - anchorLow) + Mul(sizeDelta, parent.scale);

    Vec3 ls = transform().localScale();
    Vec2 local{ls.x, ls.y};
    Vec2 scaled = Mul(size, local);
    // The pivot point stays fixed while the size scales around it: a local scale of 0.5 turns
    // 420..620 into 470..570.
    Vec2 a = pivotPoint - Mul(scaled, pivot);
    Vec2 b = a + scaled;
    // A negative scale mirrors the rectangle; it still spans min to max.
    return {{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}},
            Mul(parent.scale, {std::fabs(local.x), std::fabs(local.y)})};
}

WidgetLayout RectTransform::LayoutOf(const SceneObject& object) {
    bool underCanvas = false;
    return Walk(object, underCanvas);
}

void RectTransform::SetPivotScreenPosition(Vec2 screenPoint) {
    const SceneObject* p = object().parent();
    // The parent's layout is used, not this widget's, because anchoredPosition is in the parent's
    // units and the local scale does not move the pivot.
    WidgetLayout parent = p ? LayoutOf(*p) : DefaultScreen(object());
    Vec2 span = parent.rect.size();
    Vec2 anchorPoint = parent.rect.min + Mul(LerpVec(anchorMin, anchorMax, pivot), span);
    Vec2 offset = screenPoint - anchorPoint;
    // An axis scaled to 0 cannot be solved for, so its position becomes 0 instead of a division by
    // zero.
    anchoredPosition = {parent.scale.x != 0 ? offset.x / parent.scale.x : 0,
                        parent.scale.y != 0 ? offset.y / parent.scale.y : 0};
}

void RectTransform::Describe(Describer<RectTransform>& d) {
    d.Field("anchorMin", &RectTransform::anchorMin);
    d.Field("anchorMax", &RectTransform::anchorMax);
    d.Field("pivot", &RectTransform::pivot);
    d.Field("anchoredPosition", &RectTransform::anchoredPosition);
    d.Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace platform
