#pragma once
// A boost pickup lying on the field: it only carries what it gives. The hero's contact volume
// reads it, applies it through HeroBoost and removes the pickup (a flamethrower pickup touched
// while the flamethrower burns stays).

#include "hero/SetBoost.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace game {

class Boost final : public platform::Component {
public:
    SetBoost _setBoost;  // authored in the pickup's template

    const SetBoost& getBoost() const { return _setBoost; }

    static void Describe(platform::Describer<Boost>& d);
};

}  // namespace game
