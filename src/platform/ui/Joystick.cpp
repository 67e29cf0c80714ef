/*
 * Turns a pointer's screen position into a stick value and moves the ring and knob to match.
 * BeginDrag takes hold of a pointer and sets the centre, Drag works out the value from the two,
 * and EndDrag lets go and zeroes the value. SetValue writes the value without any pointer.
 */
#include "platform/ui/Joystick.h"

#include <cmath>

#include "platform/scene/Describer.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/ui/RectTransform.h"

namespace platform {

namespace {
// Keeps the direction: (3, 4) becomes (0.6, 0.8). Shorter vectors, zero included, pass undivided.
Vec2 ClampLength(Vec2 v) {
    float l = v.Length();
    return l > 1 ? v / l : v;
}
}  // namespace

void Joystick::SetValue(Vec2 value) {
    _value = ClampLength(value);
    PlaceHandle();
}

float Joystick::RadiusUnits() const {
    if (radius > 0) return radius;
    if (SceneObject* ring = background.get())
        if (auto* rt = ring->GetComponent<RectTransform>()) return std::fabs(rt->sizeDelta.x) * 0.5f;
    return 0;
}

void Joystick::ShowRing(bool on) {
    if (SceneObject* ring = background.get()) ring->SetActive(on);
}

void Joystick::PlaceHandle() {
    if (SceneObject* knob = handle.get())
        if (auto* rt = knob->GetComponent<RectTransform>()) rt->anchoredPosition = _value * (RadiusUnits() * handleRange);
}

bool Joystick::BeginDrag(int pointerId, Vec2 screenPoint) {
    // The pointer that already holds the stick may begin again, which moves the centre to the new
    // point.
    if (!isActiveAndEnabled() || (visible() && pointerId != _pointer)) return false;
    _pointer = pointerId;
    _centre = screenPoint;
    ShowRing(true);
    if (SceneObject* ring = background.get())
        if (auto* rt = ring->GetComponent<RectTransform>()) rt->SetPivotScreenPosition(screenPoint);
    // The offset is zero here, so this clears a value left by SetValue and centres the knob.
    Drag(pointerId, screenPoint);
    return true;
}

void Joystick::Drag(int pointerId, Vec2 screenPoint) {
    if (pointerId != _pointer || !visible()) return;
    // The radius is measured in the ring's space when there is a ring, so a scaled ring
    // scales the stick's travel with it.
    SceneObject* ring = background.get();
    Vec2 scale = RectTransform::LayoutOf(ring ? *ring : object()).scale;
    float r = RadiusUnits();
    Vec2 offset = screenPoint - _centre;
    Vec2 v;
    // With a radius of 100 units at scale 1.5, a push of 75 pixels right gives 75 / 150 = 0.5.
    // Both products must be above 0 to divide by them.
    if (r * scale.x > 0 && r * scale.y > 0) {
        v = {offset.x / (r * scale.x), offset.y / (r * scale.y)};
    } else if (offset.Length() > 0) {
        v = offset / offset.Length();  // no radius: any push is a full one
    }
    v = ClampLength(v);
    _value = v.Length() < deadZone ? Vec2{} : v;
    PlaceHandle();
}

void Joystick::EndDrag(int pointerId) {
    if (pointerId != _pointer || !visible()) return;
    _pointer = kNoPointer;
    _value = {};
    ShowRing(false);
    PlaceHandle();
}

void Joystick::Start() {
    // A press may have come before Start; its ring stays shown.
    if (!visible()) ShowRing(false);
}

void Joystick::OnDisable() {
    // Passes the held id itself, since EndDrag ignores other pointers.
    if (visible()) EndDrag(_pointer);
}

void Joystick::Describe(Describer<Joystick>& d) {
    d.Field("deadZone", &Joystick::deadZone).Range(0, 1);
    d.Field("handleRange", &Joystick::handleRange).NotNegative();
    d.Field("radius", &Joystick::radius).NotNegative();
    d.Field("background", &Joystick::background);
    d.Field("handle", &Joystick::handle);
    d.Operation("SetValue", &Joystick::SetValue);
}

}  // namespace platform
