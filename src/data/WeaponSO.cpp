/*
 * Ties a weapon record's fields to their keys and range rules, and shows the derived amount as a
 * property whose setter throws.
 */
#include "data/WeaponSO.h"

#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"

namespace game {

// The amount is worked out at each read: an intervalAttack of 0.5 gives (3 - 0.5) * 5 = 12.5.
void WeaponSO::Describe(platform::Describer<WeaponSO>& d) {
    d.Field("typeOfWeapon", &WeaponSO::typeOfWeapon)
        .Field("bullet", &WeaponSO::bullet)
        .Field("weapon", &WeaponSO::weapon)
        .Field("damage", &WeaponSO::damage).NotNegative()
        .Field("intervalAttack", &WeaponSO::intervalAttack).Positive()
        .Field("speedBullet", &WeaponSO::speedBullet).NotNegative();
    // Read-only: the console shows it, content cannot set it.
    d.Property<float>(
        "amount", [](const WeaponSO& w) { return w.amount(); },
        [](WeaponSO&, float) { throw platform::FieldError("amount is derived from intervalAttack and cannot be set"); });
}

}  // namespace game
