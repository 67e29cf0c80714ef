/*
 * Keeps a stick value in force by applying it again on each call, to a joystick if one is found,
 * otherwise to the controller input.
 */
#include "app/console/HeldStick.h"

#include "platform/io/Input.h"
#include "platform/scene/World.h"
#include "platform/ui/Joystick.h"

namespace app {

void HeldStick::Hold(platform::World& world, platform::Vec2 value) {
    _value = value;
    Apply(world);
}

void HeldStick::Apply(platform::World& world) {
    if (!_value) return;
    platform::Joystick* joystick = _target.get();
    if (!joystick || joystick->destroyPending() || !joystick->isActiveAndEnabled()) {
        // Scene loads replace the joystick: the held value moves to the new one.
        joystick = world.FindComponent<platform::Joystick>(/*includeInactive=*/false);
        // While the joystick found is not active, each call searches again, so an active one takes
        // over once it appears.
        if (!joystick) joystick = world.FindComponent<platform::Joystick>();
        _target = joystick;
    }
    if (joystick) {
        // A joystick has turned up since the controller stick was fed, so that stick is reset and
        // only one source carries the value.
        if (_fedToInput) {
            world.input().SetControllerStick({});
            _fedToInput = false;
        }
        if (!(joystick->value() == *_value)) joystick->SetValue(*_value);
    } else {
        world.input().SetControllerStick(*_value);
        _fedToInput = true;
    }
}

}  // namespace app
