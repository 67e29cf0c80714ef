#pragma once
// A bar (health, progress) drawn in its object's rectangle: the whole in backgroundColor,
// the filled part in color. The fill is kept in 0..1 whatever is written to it.

#include <array>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/EnumNames.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class Bar final : public Component {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Color color = Color::White();
    Color backgroundColor = Color::Clear();
    Direction direction = Direction::LeftToRight;

    float fill() const { return _fill; }
    void SetFill(float fill) { _fill = Clamp01(fill); }  // cut to 0..1

    // The filled part of a bar laid out in `whole`, growing from the start of its direction.
    Rect FillRect(const Rect& whole) const;

    static void Describe(Describer<Bar>& d);

private:
    float _fill = 1;
};

template <>
struct EnumNames<Bar::Direction> {
    static constexpr std::array<std::string_view, 4> names{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

}  // namespace platform
