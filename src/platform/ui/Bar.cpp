/*
 * Works out which part of a bar's rectangle is filled and describes the bar's fields and its fill
 * by name.
 */
#include "platform/ui/Bar.h"

#include "platform/scene/Describer.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ValueCodecs.h"

namespace platform {

Rect Bar::FillRect(const Rect& whole) const {
    Rect r = whole;
    Vec2 s = whole.size();
    switch (direction) {
        case Direction::LeftToRight: r.max.x = whole.min.x + s.x * _fill; break;
        // The right edge stays and the left one moves: for x from 10 to 110 and a fill of 0.25,
        // min.x becomes 110 - 25 = 85.
        case Direction::RightToLeft: r.min.x = whole.max.x - s.x * _fill; break;
        case Direction::BottomToTop: r.max.y = whole.min.y + s.y * _fill; break;
        case Direction::TopToBottom: r.min.y = whole.max.y - s.y * _fill; break;
    }
    return r;
}

void Bar::Describe(Describer<Bar>& d) {
    d.Field("color", &Bar::color);
    d.Field("backgroundColor", &Bar::backgroundColor);
    d.Field("direction", &Bar::direction);
    // Written through SetFill, not straight to _fill, so a described 1.5 is stored as 1 and the
    // filled part stays within the whole.
    d.Property<float>("fill", [](const Bar& b) { return b.fill(); }, [](Bar& b, float v) { b.SetFill(v); });
    d.Operation("SetFill", &Bar::SetFill);
}

}  // namespace platform
