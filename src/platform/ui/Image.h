#pragma once
// A picture drawn in its object's rectangle, tinted by `color`. A filled image shows only
// fillAmount of itself: a left-to-right (or bottom-to-top) part, or a pie slice from the top
// (cooldown and timer rings). Images take presses unless raycastTarget is off, so a panel
// drawn over buttons keeps presses from them.

#include <array>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/EnumNames.h"

namespace platform {

class Image final : public Component {
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    std::string sprite;             // resource path, e.g. "Icon/UI/SoundOn"; "" draws a plain rectangle
    Color color = Color::White();
    FillMethod fillMethod = FillMethod::None;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
    // the top. Radial360: 0 starts at the bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;      // Radial360 only
    bool raycastTarget = true;

    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = Clamp01(amount); }  // cut to 0..1

    static void Describe(Describer<Image>& d);

private:
    float _fillAmount = 1;
};

template <>
struct EnumNames<Image::FillMethod> {
    static constexpr std::array<std::string_view, 4> names{"None", "Horizontal", "Vertical", "Radial360"};
};

}  // namespace platform
