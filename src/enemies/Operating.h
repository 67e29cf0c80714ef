#pragma once
// An enemy whose hit is a pooled bullet fired at the hero from the muzzle of its gun instead of
// direct damage. It still walks to within reach before it attacks; the shot itself checks no
// reach, so a hero who steps away in the meantime is still shot at where he now stands.

#include <vector>

#include "data/WeaponSO.h"
#include "enemies/Enemy.h"
#include "platform/routines/Routine.h"
#include "platform/scene/AssetRef.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace game {

class Operating final : public Enemy {
public:
    platform::AssetRef<WeaponSO> _weaponSO;  // its gun: weapon model and bullet
    std::vector<platform::Ref<platform::Transform>> _pointBullets;  // muzzle 0 of the copied model
    platform::Ref<platform::Transform> _pointWeapon;  // where the gun is attached

    void Start() override;  // the base set-up, then the gun and its bullets

    static void Describe(platform::Describer<Operating>& d);

protected:
    platform::Routine HeroDoDamage() override;
};

}  // namespace game
