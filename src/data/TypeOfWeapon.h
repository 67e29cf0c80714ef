#pragma once
// The weapon kinds. The value is also the index of the kind's list in the bullet pool, so the
// order is fixed; content and the console name them by member name or number.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/scene/EnumNames.h"

namespace game {

enum class TypeOfWeapon : int32_t {
    Pistol = 0,           // hero, one spawn point
    Revolver = 1,         // hero, one spawn point
    Plasma = 2,           // hero, two spawn points
    Raketa = 3,           // rocket turret
    MachineGun = 4,       // machine-gun turret, two spawn points
    Laser = 5,            // laser turret: fires no bullets
    Tank = 6,             // tank turret
    GoonRaketa = 7,       // Goon enemy, two spawn points
    OperatingBullet = 8,  // Operating enemy
};

}  // namespace game

template <>
struct platform::EnumNames<game::TypeOfWeapon> {
    static constexpr std::array<std::string_view, 9> names{"Pistol", "Revolver",   "Plasma",
                                                           "Raketa", "MachineGun", "Laser",
                                                           "Tank",   "GoonRaketa", "OperatingBullet"};
};
