#pragma once
// Play without a touch screen: a focus among the clickable buttons of the open panel (the
// topmost active Popup if one is, else the whole screen), moved by the arrow keys (a
// controller's d-pad arrives as them) and the controller's stick to the nearest button that
// way on screen; Enter (a controller's A) clicks the focused button, Escape (B) closes the
// topmost pop-up and otherwise does nothing, the pause key (start) runs the root canvas's
// onStart bindings.
//
// On a screen with an on-screen joystick and no pop-up open (a level in play) the stick and
// the arrows steer the hero, so nothing takes the focus there. The focus shows from the first
// key or stick push and hides at the next press of the mouse or a finger.
//
// The first root canvas to update in a frame calls Step, once per frame; the renderer asks
// Shown for the control to outline. The focus is one per process (there is one world).

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace platform {

class Button;
class Canvas;
class World;

class FocusNavigator {
public:
    // Reads this frame's input and acts on it; later calls in the same frame do nothing.
    // `canvas` is the root canvas calling, whose onStart the pause key runs.
    static void Step(World& world, Canvas& canvas);

    // The focused button while the focus shows, else null.
    static Button* Shown(const World& world);

    // The button the focus would move to from `from` in direction `way` (a unit step on
    // screen, y up) among the candidates of the open panel; null when none lies that way.
    static Button* Next(const World& world, const Button& from, Vec2 way);
};

}  // namespace platform
