#pragma once
// Marks an explosive prop: a player bullet that hits it sets the explosion manager's bomb
// flag, explodes with this kind (not the bullet's) and deactivates the prop; the `Bomb`
// respawner above it brings it back.

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "weapons/TypeOfExplosion.h"

namespace game {

class ExplosionDetection final : public platform::Component {
public:
    TypeOfExplosion typeOfExplosion = TypeOfExplosion::Nothing;  // authored

    static void Describe(platform::Describer<ExplosionDetection>& d);
};

}  // namespace game
