#pragma once
// The root of a tree of widgets: lays it out on the screen and hands it the pointer and the
// touches. Widgets are authored on a reference canvas (1280 × 720 by default); the canvas
// scales them uniformly to the screen by a factor that follows the screen's height (the
// default), its width, or a blend of the two (matchWidthOrHeight), so at any screen size a
// widget keeps its place relative to its anchors and its size relative to the screen height.
//
// Only a root canvas (one with no Canvas above it) counts: it covers the whole screen, and
// its Update dispatches input to the widgets below it. A Canvas below another is ignored.
//
// Drawing order is the hierarchy's: root canvases by sortingOrder (then creation order),
// each tree parent first, children in order; what is drawn later is on top. A press goes to
// the topmost raycast target under it (an Image or Text flagged raycastTarget, a Button, a
// Joystick area) and is handled by the nearest Button or Joystick on that object or above it,
// so a panel drawn over a button takes the press and the button below gets nothing. A
// button is clicked when a press and its release both fall on it. Pointers are the mouse's
// left button and each touch, tracked apart, so a finger can steer the joystick while another
// taps a button.
//
// Canvas::Update runs in the update phase in creation order, so a component updated before
// the canvas reads the joystick value of the previous frame. The first root canvas to update
// also runs the keyboard's and controller's focus (FocusNavigator).

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/io/Input.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Joystick;

class Canvas final : public Component {
public:
    static constexpr Vec2 kReferenceResolution{1280, 720};
    static constexpr float kMatchHeight = 1;

    Vec2 referenceResolution = kReferenceResolution;  // reference units covered by the screen at scale 1
    // 0 scales by width / reference width, 1 by height / reference height, between blends
    // the two ratios geometrically.
    float matchWidthOrHeight = kMatchHeight;
    int sortingOrder = 0;  // higher is drawn later, so on top
    // Run by the pause key and a controller's start button (FocusNavigator), in a level the
    // HUD's pause; the first root canvas carrying any is the one that runs.
    std::vector<Button::Binding> onStart;
    // What every click of a button below this root canvas sounds like (a clip of the sound
    // bank; empty for none) and how loud (0..1, before the master volume): one sound for the
    // whole canvas, so no button carries a source of its own.
    std::string clickSound;
    float clickVolume = 1;

    static constexpr int kMousePointer = -1;  // pointer id of the mouse; touches use their ids

    // Screen pixels per reference unit.
    float scaleFactor() const;
    // The screen's safe area (the whole screen unless the display hides edges), at
    // scaleFactor. Outside a world the screen is the reference size.
    WidgetLayout layout() const;
    // No Canvas above this one.
    bool isRoot() const;

    static float ScaleFactor(Vec2 screenPixels, Vec2 reference, float matchWidthOrHeight);

    // Every object under the root canvases that is active in the hierarchy, in drawing order
    // (bottom first), each with its layout; objects whose widgets are disabled are listed too
    // (the renderer skips disabled widgets). `out` is cleared and refilled; reuse it.
    struct DrawItem {
        SceneObject* object = nullptr;
        Canvas* canvas = nullptr;  // its root canvas
        WidgetLayout layout;
    };
    static void CollectDrawOrder(const World& world, std::vector<DrawItem>& out);

    // The topmost raycast target under a screen point, with its root canvas; nulls if none.
    struct Hit {
        SceneObject* target = nullptr;
        Canvas* canvas = nullptr;
    };
    static Hit HitTest(const World& world, Vec2 screenPoint);
    // The same over a draw order collected this frame, for callers that test many points.
    static Hit HitTest(std::span<const DrawItem> items, Vec2 screenPoint);
    // The control a press on `hit` goes to: the nearest enabled Button or Joystick on the
    // target or above it, up to its root canvas; nulls if none.
    struct Handler {
        Button* button = nullptr;
        Joystick* joystick = nullptr;
    };
    static Handler HandlerOf(const Hit& hit);
    static bool IsRaycastTarget(const SceneObject& object);

    void Update() override;
    // Drops what the pointers hold: a joystick being dragged lets go, a pressed button is not clicked.
    void OnDisable() override;

    static void Describe(Describer<Canvas>& d);

private:
    // What a pointer pressed, from its press to its release.
    struct PointerSlot {
        bool used = false;
        int id = 0;
        Ref<Button> button;
        Ref<Joystick> joystick;
    };
    PointerSlot* FindSlot(int id);
    void Press(int id, Vec2 point);
    void Drag(int id, Vec2 point);
    void Release(int id, Vec2 point, bool canceled);

    std::array<PointerSlot, Input::kMaxTouches + 1> _pointers{};
};

}  // namespace platform
