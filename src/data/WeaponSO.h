#pragma once
// A weapon record: the kind, the bullet and weapon-model templates, and the tuning of one
// weapon. Shared by every holder of the weapon and never written to; the hero and turrets copy
// it into a working record of their own.
//
//   {"type": "WeaponSO", "records": [{"name": "Pistol", "typeOfWeapon": "Pistol",
//       "bullet": "Bullet_Pistol", "weapon": "Weapon_Pistol",
//       "damage": 10, "intervalAttack": 0.5, "speedBullet": 10}]}

#include <string>

#include "data/TypeOfWeapon.h"
#include "platform/scene/Describable.h"
#include "platform/scene/TemplateRef.h"

namespace game {

struct WeaponSO {
    static constexpr const char* kAssetType = "WeaponSO";

    TypeOfWeapon typeOfWeapon = TypeOfWeapon::Pistol;  // selects the pool list
    platform::TemplateRef bullet;  // a template carrying a Bullet, stored inactive
    platform::TemplateRef weapon;  // the weapon model; its children are the bullet spawn points
    float damage = 0;              // health taken per bullet hit
    float intervalAttack = 0;      // seconds between shots
    float speedBullet = 0;         // a bullet travels 2 × speedBullet world units per second

    // Passes of the pool's bullet creation: a weapon that fires faster keeps more bullets.
    float amount() const { return (3 - intervalAttack) * 5; }

    static void Describe(platform::Describer<WeaponSO>& d);
};

}  // namespace game
