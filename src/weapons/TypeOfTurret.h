#pragma once
// The turret kinds. The value is also the turret's viewpoint number on the camera rig.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/scene/EnumNames.h"

namespace game {

enum class TypeOfTurret : int32_t {
    MachineGun = 0,
    Raket = 1,
    Laser = 2,
    Tank = 3,
};

}  // namespace game

template <>
struct platform::EnumNames<game::TypeOfTurret> {
    static constexpr std::array<std::string_view, 4> names{"MachineGun", "Raket", "Laser", "Tank"};
};
