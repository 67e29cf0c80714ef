#pragma once
// The guide's pointer hand: bobs its rectangle up and down between two authored heights.

#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/ui/RectTransform.h"

namespace game {

class HandMove final : public platform::Component {
public:
    int32_t MaxY = 0;  // reference units, the local height it turns down above
    int32_t MinY = 0;  // reference units, the local height it turns up below
    platform::Ref<platform::RectTransform> rect;  // its own rectangle, taken at start
    int32_t direction = -1;                       // -1 down, +1 up

    void Start() override;
    // One reference unit per 1/60 s of real time: the hand bobs while the game is paused and
    // at the same pace on any display rate.
    void Update() override;

    static void Describe(platform::Describer<HandMove>& d);
};

}  // namespace game
