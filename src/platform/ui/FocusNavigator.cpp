#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "platform/io/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Slider.h"

namespace platform {

namespace {

// A control the focus may rest on: a button to click, or a slider that left and right move.
struct Candidate {
    SceneObject* object;
    Button* button;  // null for a slider
    Slider* slider;  // null for a button
    Rect rect;
};

// What the focus may rest on this frame.
struct Panel {
    std::vector<Candidate> buttons;
    Popup* popup = nullptr;          // the topmost active pop-up, if one is
    bool steering = false;           // no pop-up, and a joystick on screen: the stick steers
    Canvas* startCanvas = nullptr;   // the first root canvas with onStart bindings
};

struct FocusState {
    const World* world = nullptr;
    int64_t frame = -1;
    Ref<SceneObject> focus;
    // The panel the focus was in, and where on it: when the focused control goes (a bought
    // item's buy control gives way to the equip control under it) the focus settles nearby.
    Ref<Popup> popup;
    std::optional<Vec2> lastAt;
    bool shown = false;
    int stickWay = -1;  // the direction the stick is held in (0..3), -1 when back in the middle
};

// Kept between frames so that a warm frame allocates nothing.
thread_local FocusState t_state;
thread_local std::vector<Canvas::DrawItem> t_items;
thread_local Panel t_panel;

constexpr Vec2 kWays[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};  // left, right, up, down (screen y up)
constexpr float kStickPush = 0.5f;     // a push past half the stick's travel moves the focus once
constexpr float kStickRelease = 0.3f;  // and the stick must come back inside this to move it again

bool IsUnder(const SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// A finger at the control's centre would reach it: the canvas's own raycast there lands on it
// (on it or on something drawn on it), not on a control or panel drawn over it. Buy and equip
// controls stacked on one card, say, leave only the top one to the focus.
bool Reachable(std::span<const Canvas::DrawItem> items, const Candidate& c) {
    const Canvas::Hit hit = Canvas::HitTest(items, c.rect.center());
    if (c.slider) return IsUnder(hit.target, c.object);
    return Canvas::HandlerOf(hit).button == c.button;
}

const Panel& Collect(const World& world) {
    Panel& p = t_panel;
    p.buttons.clear();
    p.popup = nullptr, p.steering = false, p.startCanvas = nullptr;
    Canvas::CollectDrawOrder(world, t_items);
    size_t first = 0;
    for (size_t i = t_items.size(); i-- > 0;) {
        if (auto* pop = t_items[i].object->GetComponent<Popup>(); pop && pop->enabled()) {
            p.popup = pop, first = i;
            break;
        }
    }
    for (size_t i = 0; i < t_items.size(); ++i) {
        const Canvas::DrawItem& item = t_items[i];
        if (item.object == &item.canvas->object() && !p.startCanvas && !item.canvas->onStart.empty())
            p.startCanvas = item.canvas;
        if (p.popup && (i < first || !IsUnder(item.object, &p.popup->object()))) continue;
        if (!p.popup)
            if (auto* j = item.object->GetComponent<Joystick>(); j && j->enabled()) p.steering = true;
        Candidate c{item.object, nullptr, nullptr, item.layout.rect};
        if (auto* b = item.object->GetComponent<Button>(); b && b->clickable()) c.button = b;
        else if (auto* s = item.object->GetComponent<Slider>(); s && s->enabled()) c.slider = s;
        else continue;
        if (Reachable(t_items, c)) p.buttons.push_back(c);
    }
    if (p.steering) p.buttons.clear();
    return p;
}

const Candidate* Find(const Panel& p, const SceneObject* o) {
    for (const Candidate& c : p.buttons)
        if (c.object == o) return &c;
    return nullptr;
}

// Where a player reading the panel starts: the top row (the controls reaching up past the
// middle of the highest one), then its left end.
SceneObject* FirstOf(const Panel& p) {
    const Candidate* top = nullptr;
    for (const Candidate& c : p.buttons)
        if (!top || c.rect.max.y > top->rect.max.y) top = &c;
    if (!top) return nullptr;
    const Candidate* best = top;
    for (const Candidate& c : p.buttons)
        if (c.rect.max.y >= top->rect.center().y && c.rect.min.x < best->rect.min.x) best = &c;
    return best->object;
}

const Candidate* Nearest(const Panel& p, Vec2 at) {
    const Candidate* best = nullptr;
    float bestDistance = 0;
    for (const Candidate& c : p.buttons) {
        const float d = (c.rect.center() - at).Length();
        if (!best || d < bestDistance) best = &c, bestDistance = d;
    }
    return best;
}

SceneObject* NextIn(const Panel& p, const SceneObject& from, Vec2 way) {
    const Candidate* start = Find(p, &from);
    if (!start) return nullptr;
    const Vec2 c = start->rect.center();
    const bool across = way.x != 0;  // moving along x: rows are told apart by y
    const float fromLow = across ? start->rect.min.y : start->rect.min.x;
    const float fromHigh = across ? start->rect.max.y : start->rect.max.x;
    const Candidate* best = nullptr;
    float bestScore = 0, bestSide = 0;
    for (const Candidate& k : p.buttons) {
        if (k.object == &from) continue;
        const Vec2 d = k.rect.center() - c;
        const float along = d.x * way.x + d.y * way.y;
        if (along < 1) continue;  // not that way (a pixel of slack for controls in one row)
        // Off the line is the gap between the two controls across the way: none when they
        // overlap, so a wide slider under a narrow switch is straight below it. Straight on
        // beats off to the side: a control three times as far ahead but in line wins.
        const float low = across ? k.rect.min.y : k.rect.min.x;
        const float high = across ? k.rect.max.y : k.rect.max.x;
        const float gap = std::max({0.0f, low - fromHigh, fromLow - high});
        const float score = along + 3 * gap;
        const float side = std::fabs(d.x * way.y - d.y * way.x);  // between equals, the nearer centre
        if (!best || score < bestScore || (score == bestScore && side < bestSide))
            best = &k, bestScore = score, bestSide = side;
    }
    return best ? best->object : nullptr;
}

// The stick's direction when pushed past kStickPush, by its larger axis; -1 inside.
int StickWay(Vec2 v) {
    if (std::fabs(v.x) < kStickPush && std::fabs(v.y) < kStickPush) return -1;
    if (std::fabs(v.x) >= std::fabs(v.y)) return v.x < 0 ? 0 : 1;
    return v.y > 0 ? 2 : 3;
}

}  // namespace

void FocusNavigator::Step(World& world, Canvas& /*canvas*/) {
    FocusState& s = t_state;
    // A world made where an earlier one stood starts its frames again: its focus starts anew.
    if (s.world != &world || world.time().frame < s.frame) {
        s = FocusState{};
        s.world = &world;
    }
    if (s.frame == world.time().frame) return;
    s.frame = world.time().frame;

    const Input& in = world.input();
    bool pressed = in.GetPointerButtonDown(0);
    for (int i = 0; i < in.touchCount(); ++i) pressed |= in.GetTouch(i).phase == Input::TouchPhase::Began;
    if (pressed) s.shown = false;

    int way = -1;
    if (in.GetKeyDown(Input::Key::Left)) way = 0;
    else if (in.GetKeyDown(Input::Key::Right)) way = 1;
    else if (in.GetKeyDown(Input::Key::Up)) way = 2;
    else if (in.GetKeyDown(Input::Key::Down)) way = 3;
    const Vec2 stick = in.controllerStick();
    const int stickWay = StickWay(stick);
    if (stickWay >= 0 && stickWay != s.stickWay && way < 0) way = stickWay;
    if (stickWay >= 0) s.stickWay = stickWay;
    else if (std::fabs(stick.x) < kStickRelease && std::fabs(stick.y) < kStickRelease) s.stickWay = -1;
    const bool confirm = in.GetKeyDown(Input::Key::Enter);
    const bool back = in.GetKeyDown(Input::Key::Escape);
    const bool start = in.GetKeyDown(Input::Key::Pause) || in.GetKeyDown(Input::Key::P);

    const Panel& panel = Collect(world);
    // Back and start change what is open; the focus settles on the new panel next frame.
    if (back) {
        if (panel.popup) panel.popup->Close();
        return;
    }
    if (start) {
        if (panel.startCanvas) {
            const std::vector<Button::Binding> bindings = panel.startCanvas->onStart;
            for (const Button::Binding& b : bindings) Button::Run(b, panel.startCanvas->object());
        }
        return;
    }

    SceneObject* focusObject = s.focus.get();
    const Candidate* focus = focusObject ? Find(panel, focusObject) : nullptr;
    const bool wasShown = s.shown && focus;
    if (way >= 0 || confirm) s.shown = !panel.buttons.empty();
    const bool samePanel = s.popup.get() == panel.popup;
    s.popup = panel.popup;
    // A pop-up opened while the player steers the focus takes it at once, from its first
    // control; on the same panel it goes to the control nearest to where it stood.
    if (!focus && s.shown) focus = samePanel && s.lastAt ? Nearest(panel, *s.lastAt) : Find(panel, FirstOf(panel));
    s.focus = focus ? focus->object : nullptr;
    s.lastAt = focus ? std::optional<Vec2>(focus->rect.center()) : std::nullopt;
    // The first push only shows where the focus is, so no choice is made unseen; where the panel
    // holds one control (the tap to start, a step of the guide) a confirm has nothing to choose
    // between and presses it at once.
    if (focus && !wasShown && confirm && focus->button && panel.buttons.size() == 1) {
        focus->button->Click();
        return;
    }
    if (!focus || !wasShown) return;
    // On a slider left and right move the knob a step; up and down leave it as from a button.
    if (focus->slider && (way == 0 || way == 1)) {
        focus->slider->SetValue(focus->slider->value() + (way == 0 ? -1.0f : 1.0f) * focus->slider->step);
    } else if (way >= 0) {
        if (SceneObject* next = NextIn(panel, *focus->object, kWays[way])) {
            s.focus = next;
            s.lastAt = Find(panel, next)->rect.center();
        }
    } else if (confirm && focus->button) {
        focus->button->Click();
    }
}

const SceneObject* FocusNavigator::Shown(const World& world) {
    const FocusState& s = t_state;
    if (s.world != &world || !s.shown) return nullptr;
    const SceneObject* o = s.focus.get();
    if (!o || !o->activeInHierarchy()) return nullptr;
    if (auto* b = o->GetComponent<Button>(); b && b->clickable()) return o;
    if (auto* sl = o->GetComponent<Slider>(); sl && sl->enabled()) return o;
    return nullptr;
}

const SceneObject* FocusNavigator::Next(const World& world, const SceneObject& from, Vec2 way) {
    return NextIn(Collect(world), from, way);
}

}  // namespace platform
