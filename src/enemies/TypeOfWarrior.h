#pragma once
// The enemy kinds. The value goes to the animation controller ("TypeOfEnemy") and picks the
// blood pool on death; each template carries its own. Not the order of a wave record's counts.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/scene/EnumNames.h"

namespace game {

enum class TypeOfWarrior : int32_t {
    Academic = 0,
    Operating = 1,
    Pregnant = 2,
    Goon = 3,
    Miner = 4,
    AcadeicImmortal = 5,
    Viper = 6,
};

}  // namespace game

template <>
struct platform::EnumNames<game::TypeOfWarrior> {
    static constexpr std::array<std::string_view, 7> names{"Academic", "Operating",       "Pregnant", "Goon",
                                                           "Miner",    "AcadeicImmortal", "Viper"};
};
