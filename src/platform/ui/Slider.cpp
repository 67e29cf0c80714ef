/*
 * Lets one pointer at a time drag the value and tells listeners when it changes. Each Update
 * either looks for a new press, the mouse before the touches, or follows the pointer it already
 * holds. Positions go through DragTo and ValueAt to SetValue, which calls the listeners.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/io/Input.h"
#include "platform/scene/Describer.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// Listeners and the held pointer are left out, so a copy neither calls the original's listeners
// nor joins its drag.
Slider::Slider(const Slider& other)
    : Component(other),
      trackColor(other.trackColor),
      fillColor(other.fillColor),
      knobColor(other.knobColor),
      step(other.step),
      _value(other._value) {}

void Slider::SetValue(float value) {
    value = Clamp01(value);
    // Compared after the cut to 0..1, so setting 1.5 on a slider already at 1 notifies nobody.
    if (value == _value) return;
    _value = value;
    // A listener may remove itself or others; walk the list as it stood.
    auto listeners = _listeners;
    // Reads _value afresh for each call: if a listener sets another value, the listeners after it
    // get the newer one.
    for (auto& l : listeners) l.fn(_value);
}

float Slider::ValueAt(const Rect& track, Vec2 p) {
    const float width = track.max.x - track.min.x;
    // On a track from 100 to 300, x = 150 gives 0.25. A track without width gives 0 and avoids the
    // division.
    return width > 0 ? Clamp01((p.x - track.min.x) / width) : 0.0f;
}

uint32_t Slider::AddListener(std::function<void(float)> listener) {
    uint32_t id = _nextListener++;
    _listeners.push_back({id, std::move(listener)});
    return id;
}

void Slider::RemoveListener(uint32_t id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

bool Slider::PressesMe(Vec2 p) const {
    // The hit may be a child of the slider, so the search climbs from it. Something else drawn on
    // top gives false.
    for (SceneObject* o = Canvas::HitTest(world(), p).target; o; o = o->parent())
        if (o == &object()) return true;
    return false;
}

void Slider::DragTo(Vec2 p) { SetValue(ValueAt(RectTransform::LayoutOf(object()).rect, p)); }

void Slider::Update() {
    const Input& in = world().input();
    if (_pointer == kNoPointer) {
        if (in.GetPointerButtonDown(0) && PressesMe(in.pointerPosition())) _pointer = Canvas::kMousePointer;
        for (int i = 0; _pointer == kNoPointer && i < in.touchCount(); ++i) {
            const Input::Touch& t = in.GetTouch(i);
            if (t.phase == Input::TouchPhase::Began && PressesMe(t.position)) _pointer = t.id;
        }
        if (_pointer == kNoPointer) return;
    }
    // A press found above falls through to here, so the value jumps to the pointer in the same
    // frame.
    if (_pointer == Canvas::kMousePointer) {
        DragTo(in.pointerPosition());
        // Checked after the drag, so the position at release still counts.
        if (!in.GetPointerButton(0)) _pointer = kNoPointer;
        return;
    }
    for (int i = 0; i < in.touchCount(); ++i) {
        const Input::Touch& t = in.GetTouch(i);
        if (t.id != _pointer) continue;
        // A cancelled touch leaves the value where the last drag put it.
        if (t.phase != Input::TouchPhase::Canceled) DragTo(t.position);
        if (t.phase == Input::TouchPhase::Ended || t.phase == Input::TouchPhase::Canceled) _pointer = kNoPointer;
        return;
    }
    _pointer = kNoPointer;  // the finger is gone without an end seen
}

void Slider::OnDisable() { _pointer = kNoPointer; }

void Slider::Describe(Describer<Slider>& d) {
    d.Field("trackColor", &Slider::trackColor);
    d.Field("fillColor", &Slider::fillColor);
    d.Field("knobColor", &Slider::knobColor);
    d.Field("step", &Slider::step).Range(0, 1);
    // Writing the property notifies listeners just as a drag does.
    d.Property<float>("value", [](const Slider& s) { return s.value(); }, [](Slider& s, float v) { s.SetValue(v); });
    d.Operation("SetValue", &Slider::SetValue);
}

}  // namespace platform
