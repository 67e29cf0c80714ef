#pragma once
// A horizontal slider: a track across its object's rectangle and a round knob, as tall as the
// rectangle, centred at its value: 0 at the left edge, 1 at the right. A press on it (mouse or touch) sets the value under the pointer and
// the drag that follows moves it, until that pointer lets go; the console sets it through
// SetValue, and the keyboard's or controller's focus (FocusNavigator) steps it with left and
// right. Listeners hear every change, so a game-side binding can store and apply it.
//
// The slider reads the pointers itself in Update; a press counts only when the slider is the
// topmost raycast target under it (Canvas::HitTest), so a panel drawn over it takes the press.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Slider final : public Component {
public:
    Color trackColor{0.2f, 0.2f, 0.25f, 1};
    Color fillColor{0.3f, 0.75f, 1, 1};  // the track left of the knob
    Color knobColor = Color::White();
    // How far one press of left or right moves the knob while the keyboard's or controller's
    // focus is on it.
    float step = 0.1f;

    Slider() = default;
    // A copy (template instantiation) takes the authored fields, not the code listeners.
    Slider(const Slider& other);

    float value() const { return _value; }
    // Cut to 0..1; listeners run only when the value changes.
    void SetValue(float value);
    // The value a screen point gives on a track laid out in `track`.
    static float ValueAt(const Rect& track, Vec2 screenPoint);
    bool dragging() const { return _pointer != kNoPointer; }

    uint32_t AddListener(std::function<void(float)> listener);
    void RemoveListener(uint32_t id);

    void Update() override;
    void OnDisable() override;  // lets go of a drag

    static void Describe(Describer<Slider>& d);

private:
    static constexpr int kNoPointer = -2147483647 - 1;
    bool PressesMe(Vec2 screenPoint) const;
    void DragTo(Vec2 screenPoint);

    struct Listener {
        uint32_t id;
        std::function<void(float)> fn;
    };
    float _value = 1;
    int _pointer = kNoPointer;
    std::vector<Listener> _listeners;
    uint32_t _nextListener = 1;
};

}  // namespace platform
