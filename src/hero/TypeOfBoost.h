#pragma once
// The four boost pickups. The value is also the pickup's position in the spawner's `_boosts`
// list and in a wave record's pickup counts, so the order is fixed.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/scene/EnumNames.h"

namespace game {

enum class TypeOfBoost : int32_t {
    Ult = 0,           // charges the ultimate bar
    Flamethrower = 1,  // the gun is put away and a moving hero burns what is close
    Heal = 2,
    Immortal = 3,      // the shield: harm is ignored
};

}  // namespace game

template <>
struct platform::EnumNames<game::TypeOfBoost> {
    static constexpr std::array<std::string_view, 4> names{"Ult", "Flamethrower", "Heal", "Immortal"};
};
