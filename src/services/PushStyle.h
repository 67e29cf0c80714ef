#pragma once
// Where the channel's cross-promotion is shown (SDKManager::SelectmutualPush).

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/scene/EnumNames.h"

namespace game {

enum class PushStyle : int32_t {
    GAME_CENTER = 0,
    GAME_SETTLE = 1,
    GAME_EXIT = 2,
};

}  // namespace game

template <>
struct platform::EnumNames<game::PushStyle> {
    static constexpr std::array<std::string_view, 3> names{"GAME_CENTER", "GAME_SETTLE", "GAME_EXIT"};
};
