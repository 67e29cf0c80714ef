#pragma once
// A floating on-screen stick. Its object's rectangle is the area that takes presses; a press
// there puts the stick's centre under the finger and shows the ring (the background object),
// dragging moves the knob (the handle object, a child of the ring anchored at its centre) and
// sets the value, and the release hides the ring and returns the value to zero. The Canvas
// drives it; the console sets the value directly (SetValue), held until changed.
//
// value = offset from the centre / radius, per axis in screen pixels, so a drag of one radius
// gives length 1; longer drags are cut to length 1. Below the dead zone the value is 0; above
// it the value is the raw one (not rescaled from the dead zone's edge), so 0.5 of the radius
// always reads 0.5.

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace platform {

class Joystick final : public Component {
public:
    float deadZone = 0;      // fraction of the radius, 0..1
    float handleRange = 1;   // how far the knob travels, in radii; the value does not depend on it
    float radius = 0;        // reference units; 0 takes half the ring's width
    Ref<SceneObject> background;  // the ring, shown while pressed
    Ref<SceneObject> handle;      // the knob, a child of the ring

    Vec2 value() const { return _value; }
    float Horizontal() const { return _value.x; }
    float Vertical() const { return _value.y; }
    // Held by a pointer, the ring shown.
    bool visible() const { return _pointer != kNoPointer; }
    int pointerId() const { return _pointer; }

    // The console's stick: length cut to 1, held until a drag or another call changes it.
    void SetValue(Vec2 value);

    // Called by the Canvas with a pointer's screen position in pixels. A press while another
    // pointer holds the stick is refused (returns false); drags and releases of other pointers
    // are ignored.
    bool BeginDrag(int pointerId, Vec2 screenPoint);
    void Drag(int pointerId, Vec2 screenPoint);
    void EndDrag(int pointerId);

    void Start() override;      // hides the ring until the first press
    void OnDisable() override;  // lets go, as a release would

    static void Describe(Describer<Joystick>& d);

private:
    static constexpr int kNoPointer = -2147483647 - 1;
    float RadiusUnits() const;
    void ShowRing(bool on);
    void PlaceHandle();

    int _pointer = kNoPointer;
    Vec2 _centre;   // screen pixels
    Vec2 _value;
};

}  // namespace platform
