#pragma once
// The stick value the console's `stick` holds until changed. It goes to the scene's joystick
// (following the joystick a scene load brings), or, with no joystick anywhere, to the game
// controller's stick. The console applies it before every step it runs.

#include <optional>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {
class World;
class Joystick;
}  // namespace platform

namespace app {

class HeldStick {
public:
    // Holds `value` (already at most length 1) and applies it at once.
    void Hold(platform::World& world, platform::Vec2 value);
    // Before each step: nothing until a value is held.
    void Apply(platform::World& world);

private:
    std::optional<platform::Vec2> _value;
    platform::Ref<platform::Joystick> _target;  // the joystick that holds it, if any
    bool _fedToInput = false;                   // no joystick: it went to the controller stick
};

}  // namespace app
