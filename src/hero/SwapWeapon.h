#pragma once
// The weapon pickup the wave spawner places once per level: it only carries the weapon record
// to swap to. The hero's pickup trigger reads it, runs the swap and removes the pickup.

#include "data/WeaponSO.h"
#include "platform/scene/AssetRef.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace game {

class SwapWeapon final : public platform::Component {
public:
    platform::AssetRef<WeaponSO> _weaponSO;  // authored in the pickup's template

    // Null when the template names no record.
    const WeaponSO* weaponSO() const { return _weaponSO.get(); }

    static void Describe(platform::Describer<SwapWeapon>& d);
};

}  // namespace game
