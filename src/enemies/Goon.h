#pragma once
// An enemy that, besides its melee hit, fires rockets at the hero from the two muzzles of its
// weapon model, alternately, every intervalAttack of its weapon record, for as long as its
// object exists (while burning too, at any distance, in or out of reach).

#include <vector>

#include "data/WeaponSO.h"
#include "enemies/Enemy.h"
#include "platform/routines/Routine.h"
#include "platform/scene/AssetRef.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace game {

class Goon final : public Enemy {
public:
    platform::AssetRef<WeaponSO> _weaponSO;  // the rockets: weapon model, bullet and interval
    std::vector<platform::Ref<platform::Transform>> _pointBullets;  // muzzles 0 and 1 of the copied model
    platform::Ref<platform::Transform> _pointWeapon;  // where the weapon model is attached

    void Start() override;  // the base set-up, then the rocket routine

    static void Describe(platform::Describer<Goon>& d);

private:
    platform::Routine RaketaAttack();
};

}  // namespace game
