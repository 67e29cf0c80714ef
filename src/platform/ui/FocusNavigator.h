#pragma once
// Play without a touch screen: a focus among the controls of the open panel (the topmost
// active Popup if one is, else the whole screen) that a finger could press: clickable buttons
// and sliders whose centre is not covered by something drawn over them. The arrow keys (a
// controller's d-pad arrives as them) and the controller's stick move it to the nearest
// control that way on screen; on a slider left and right move the knob by its step instead.
// Enter (a controller's A) clicks the focused button, Escape (B) closes the topmost pop-up and
// otherwise does nothing, the pause key (start) runs the root canvas's onStart bindings.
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

class Canvas;
class SceneObject;
class World;

class FocusNavigator {
public:
    // Reads this frame's input and acts on it; later calls in the same frame do nothing.
    // `canvas` is the root canvas calling, whose onStart the pause key runs.
    static void Step(World& world, Canvas& canvas);

    // The focused control's object (a button or a slider) while the focus shows, else null.
    static const SceneObject* Shown(const World& world);

    // The control the focus would move to from `from` in direction `way` (a unit step on
    // screen, y up) among the candidates of the open panel; null when none lies that way.
    static const SceneObject* Next(const World& world, const SceneObject& from, Vec2 way);
};

}  // namespace platform
