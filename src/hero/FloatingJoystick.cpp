/*
 * Gives one value per axis from the on-screen stick, or from the input axes when the stick gives 0
 * or is absent. Awake must have linked the stick before it can be read.
 */
#include "hero/FloatingJoystick.h"

#include "platform/io/Input.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace game {

void FloatingJoystick::Awake() {
    // A stick authored in the scene takes precedence.
    if (!joystick) joystick = object().GetComponent<platform::Joystick>();
}

float FloatingJoystick::horizont() {
    const float h = joystick ? joystick->Horizontal() : 0.0f;
    // Each axis falls back by itself: a stick pushed straight up still lets the keyboard steer
    // sideways.
    return h != 0.0f ? h : world().input().GetAxis(platform::Input::Axis::Horizontal);
}

float FloatingJoystick::vertic() {
    const float v = joystick ? joystick->Vertical() : 0.0f;
    return v != 0.0f ? v : world().input().GetAxis(platform::Input::Axis::Vertical);
}

void FloatingJoystick::Describe(platform::Describer<FloatingJoystick>& d) {
    d.Field("joystick", &FloatingJoystick::joystick);
    d.Operation("horizont", &FloatingJoystick::horizont).Operation("vertic", &FloatingJoystick::vertic);
}

}  // namespace game
