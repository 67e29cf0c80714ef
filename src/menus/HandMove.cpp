/*
 * Moves the hand's rectangle by real time each frame and reverses it once it has passed either
 * height.
 */
#include "menus/HandMove.h"

#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace game {

namespace {

constexpr float kReferenceFrameSeconds = 1.0f / 60.0f;  // one unit of travel

}  // namespace

void HandMove::Describe(platform::Describer<HandMove>& d) {
    d.Field("MaxY", &HandMove::MaxY);
    d.Field("MinY", &HandMove::MinY);
    d.Field("rect", &HandMove::rect);
    d.Field("direction", &HandMove::direction);
}

void HandMove::Start() { rect = object().GetComponent<platform::RectTransform>(); }

void HandMove::Update() {
    auto* r = rect.get();
    if (!r) return;
    // A frame of 1/30 s moves the hand two units, one of 1/120 s half a unit.
    r->anchoredPosition.y += static_cast<float>(direction) * world().time().realDt / kReferenceFrameSeconds;
    // The direction is set, not flipped, so a hand far outside the range keeps heading back over
    // several frames.
    if (r->anchoredPosition.y < static_cast<float>(MinY)) direction = 1;
    if (r->anchoredPosition.y > static_cast<float>(MaxY)) direction = -1;
}

}  // namespace game
