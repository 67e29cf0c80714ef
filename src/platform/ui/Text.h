#pragma once
// A line or block of text drawn in its object's rectangle. Game code writes `text`; the
// renderer draws it with the font size scaled like every other reference unit.

#include <array>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/EnumNames.h"

namespace platform {

class Text final : public Component {
public:
    enum class Alignment {
        UpperLeft, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };

    std::string text;                          // UTF-8
    int fontSize = 14;                         // reference units (pixels at 1280 × 720)
    Color color = Color::White();
    Alignment alignment = Alignment::UpperLeft;
    // Labels let presses through to what lies under them unless flagged.
    bool raycastTarget = false;

    static void Describe(Describer<Text>& d);
};

template <>
struct EnumNames<Text::Alignment> {
    static constexpr std::array<std::string_view, 9> names{
        "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};

}  // namespace platform
