#pragma once
// The kinds of explosion a bullet, an explosive prop or a bomb makes. Content and the console
// name them by member name or number.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/scene/EnumNames.h"

namespace game {

enum class TypeOfExplosion : int32_t {
    Nothing = 0,  // a visual puff only
    Fire = 1,     // blast: damage and push
    Ice = 2,      // freeze
};

}  // namespace game

template <>
struct platform::EnumNames<game::TypeOfExplosion> {
    static constexpr std::array<std::string_view, 3> names{"Nothing", "Fire", "Ice"};
};
