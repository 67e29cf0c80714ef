/*
 * Places root canvases on the screen, lists their objects in drawing order and routes pointers to
 * buttons and joysticks. CollectDrawOrder() builds the list that HitTest() searches, and
 * HandlerOf() climbs from the hit to a control. Update() feeds the mouse and touches to Press(),
 * Drag() and Release(), which share _pointers: a press that reaches a control takes a slot, and
 * its release or OnDisable() frees it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Describer.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// Kept between calls so that drawing and hit-testing allocate only while the UI grows.
thread_local std::vector<Canvas*> t_canvases;
thread_local std::vector<Canvas::DrawItem> t_hitItems;

// Adds an object before its children, which gives the drawing order. An inactive or dying object
// drops its whole subtree, and one without a RectTransform hands its parent's layout on unchanged.
void CollectTree(SceneObject& o, Canvas* canvas, const WidgetLayout& parent, std::vector<Canvas::DrawItem>& out) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    const RectTransform* rt = o.GetComponent<RectTransform>();
    WidgetLayout layout = rt ? rt->Place(parent) : parent;
    out.push_back({&o, canvas, layout});
    for (Transform* child : o.transform().children()) CollectTree(child->object(), canvas, layout, out);
}

}  // namespace

float Canvas::ScaleFactor(Vec2 screen, Vec2 reference, float match) {
    // Keeps zero or negative sizes away from the divisions and logarithms below.
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float m = Clamp01(match);
    float logWidth = std::log2(screen.x / reference.x);
    float logHeight = std::log2(screen.y / reference.y);
    // Blending logarithms makes opposite ratios cancel: twice the reference width and half its
    // height at match 0.5 give logs 1 and -1, so a scale of 1, where a plain average would give
    // 1.25.
    return std::exp2(Lerp(logWidth, logHeight, m));
}

float Canvas::scaleFactor() const { return layout().scale.x; }

WidgetLayout Canvas::layout() const {
    if (!inWorld()) return {{{0, 0}, referenceResolution}, {1, 1}};
    // Inside the safe area, so that what a notch or a rounded corner hides holds no widget.
    const Input& in = world().input();
    const Rect area{in.safeMin(), in.safeMax()};
    float s = ScaleFactor(area.size(), referenceResolution, matchWidthOrHeight);
    return {area, {s, s}};
}

bool Canvas::isRoot() const {
    // The search starts at the parent so that this canvas does not find itself.
    const SceneObject* p = object().parent();
    return !p || !p->GetComponentInParent<Canvas>();
}

void Canvas::CollectDrawOrder(const World& world, std::vector<DrawItem>& out) {
    out.clear();
    auto& canvases = t_canvases;
    canvases.clear();
    world.FindComponents<Canvas>(canvases, /*includeInactive=*/false);
    // Dropping a nested canvas here loses none of its widgets: they are collected through the
    // root's tree, with the root as their canvas.
    std::erase_if(canvases, [](Canvas* c) { return !c->enabled() || !c->isRoot(); });
    // The sort must be stable so that canvases with equal sortingOrder keep the order they were
    // found in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) {
        WidgetLayout screen = c->layout();
        SceneObject& root = c->object();
        // The root takes the screen layout directly; a RectTransform on it is not consulted.
        out.push_back({&root, c, screen});
        for (Transform* child : root.transform().children()) CollectTree(child->object(), c, screen, out);
    }
}

// Only enabled is checked, not interactable, so a button that refuses clicks still takes the press
// and shields what lies under it.
bool Canvas::IsRaycastTarget(const SceneObject& o) {
    if (auto* b = o.GetComponent<Button>(); b && b->enabled()) return true;
    if (auto* j = o.GetComponent<Joystick>(); j && j->enabled()) return true;
    if (auto* s = o.GetComponent<Slider>(); s && s->enabled()) return true;
    if (auto* i = o.GetComponent<Image>(); i && i->enabled() && i->raycastTarget) return true;
    if (auto* t = o.GetComponent<Text>(); t && t->enabled() && t->raycastTarget) return true;
    return false;
}

Canvas::Hit Canvas::HitTest(const World& world, Vec2 point) {
    CollectDrawOrder(world, t_hitItems);
    return HitTest(t_hitItems, point);
}

Canvas::Hit Canvas::HitTest(std::span<const DrawItem> items, Vec2 point) {
    // Backwards, because the last item drawn is on top.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        // The canvas's own object covers the screen and takes no press.
        if (it->object == &it->canvas->object()) continue;
        if (it->layout.rect.Contains(point) && IsRaycastTarget(*it->object)) return {it->object, it->canvas};
    }
    return {};
}

Canvas::Handler Canvas::HandlerOf(const Hit& hit) {
    if (!hit.canvas) return {};
    // Climbing lets a press on a label reach the button around it. On one object a Joystick wins
    // over a Button, and the canvas's own object is still checked before the loop stops.
    for (SceneObject* o = hit.target; o; o = o->parent()) {
        if (auto* j = o->GetComponent<Joystick>(); j && j->enabled()) return {nullptr, j};
        if (auto* b = o->GetComponent<Button>(); b && b->enabled()) return {b, nullptr};
        if (o == &hit.canvas->object()) break;
    }
    return {};
}

Canvas::PointerSlot* Canvas::FindSlot(int id) {
    // The used test matters because a free slot has id 0, which would otherwise match a pointer
    // with that id.
    for (auto& s : _pointers)
        if (s.used && s.id == id) return &s;
    return nullptr;
}

void Canvas::Press(int id, Vec2 point) {
    // A pointer pressed again without a release seen in between lets go of what it held.
    if (FindSlot(id)) Release(id, point, /*canceled=*/true);
    const Hit hit = HitTest(world(), point);
    // The hit test spans all root canvases, and each of them sees the same input, so only the
    // canvas that owns the hit may act on it.
    if (hit.canvas != this) return;
    Handler h = HandlerOf(hit);
    if (!h.button && !h.joystick) return;
    auto slot = std::find_if(_pointers.begin(), _pointers.end(), [](const PointerSlot& s) { return !s.used; });
    if (slot == _pointers.end()) return;
    *slot = PointerSlot{true, id, h.button, nullptr};
    // If the joystick declines the drag, the slot stays taken but holds no control, so later moves
    // and the release do nothing.
    if (h.joystick && h.joystick->BeginDrag(id, point)) slot->joystick = h.joystick;
}

void Canvas::Drag(int id, Vec2 point) {
    if (PointerSlot* slot = FindSlot(id))
        if (Joystick* j = slot->joystick.get()) j->Drag(id, point);
}

void Canvas::Release(int id, Vec2 point, bool canceled) {
    PointerSlot* slot = FindSlot(id);
    if (!slot) return;
    // Copied out and the slot cleared before anything is called, since a click may disable this
    // canvas and OnDisable() works on the same slots.
    Ref<Button> pressed = slot->button;
    Ref<Joystick> joystick = slot->joystick;
    *slot = PointerSlot{};
    if (Joystick* j = joystick.get()) j->EndDrag(id);
    if (canceled || !pressed) return;
    const Hit hit = HitTest(world(), point);
    // Compared at the release point only: sliding off the button and back still clicks, while
    // letting go over another button clicks neither.
    if (hit.canvas == this && HandlerOf(hit).button == pressed.get()) pressed->Click();
}

void Canvas::Update() {
    if (!isRoot()) return;
    const Input& in = world().input();

    // Mouse: the left button is the pointer. A press and a release between two frames make
    // a press, then a release, at the same place.
    Vec2 mouse = in.pointerPosition();
    if (in.GetPointerButtonDown(0)) Press(kMousePointer, mouse);
    // The release frame also drags, so a joystick gets the final position before it lets go; an
    // ended touch does the same.
    if (in.GetPointerButton(0) || in.GetPointerButtonUp(0)) Drag(kMousePointer, mouse);
    if (in.GetPointerButtonUp(0)) Release(kMousePointer, mouse, false);

    for (int i = 0; i < in.touchCount(); ++i) {
        const Input::Touch& t = in.GetTouch(i);
        switch (t.phase) {
            case Input::TouchPhase::Began: Press(t.id, t.position); break;
            case Input::TouchPhase::Moved:
            case Input::TouchPhase::Stationary: Drag(t.id, t.position); break;
            case Input::TouchPhase::Ended:
                Drag(t.id, t.position);
                Release(t.id, t.position, false);
                break;
            case Input::TouchPhase::Canceled: Release(t.id, t.position, true); break;
        }
    }
    // Each root canvas calls this, but Step() returns early when it has already run for the
    // world's current frame.
    FocusNavigator::Step(world(), *this);
}

void Canvas::OnDisable() {
    for (auto& s : _pointers) {
        // EndDrag() needs the slot's id, so it must come before the reset.
        if (Joystick* j = s.joystick.get()) j->EndDrag(s.id);
        s = PointerSlot{};
    }
}

void Canvas::Describe(Describer<Canvas>& d) {
    // These limits belong to the described fields; code can set the public members directly, so
    // ScaleFactor() does its own clamping and size check.
    d.Field("referenceResolution", &Canvas::referenceResolution).Positive();
    d.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Range(0, 1);
    d.Field("sortingOrder", &Canvas::sortingOrder);
    d.Field("onStart", &Canvas::onStart);
    d.Field("clickSound", &Canvas::clickSound);
    d.Field("clickVolume", &Canvas::clickVolume).Range(0, 1);
}

}  // namespace platform
