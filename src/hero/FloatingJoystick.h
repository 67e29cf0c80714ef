#pragma once
// The game's view of the on-screen stick: sits on the object of the platform's floating
// joystick (which already shows its ring at the touch point and hides it on release) and
// falls back to the keyboard or pad axes while the stick is at rest. The hero and a boarded
// turret read horizont and vertic each frame.

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Joystick.h"

namespace game {

class FloatingJoystick final : public platform::Component {
public:
    // The stick on the same object; taken in Awake when not authored.
    platform::Ref<platform::Joystick> joystick;

    void Awake() override;

    // −1..1: the stick's value, or the "Horizontal" / "Vertical" axis when it is exactly 0.
    float horizont();
    float vertic();

    static void Describe(platform::Describer<FloatingJoystick>& d);
};

}  // namespace game
