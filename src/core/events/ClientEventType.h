#pragma once
// Client events: advert requests and returns announced by the service facade and answered by
// screen objects, through EventManager.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/scene/EnumNames.h"

namespace game {

enum class ClientEventType : int32_t {
    ReturnGame = 0,     // a rewarded or hidden video is about to take the screen
    ShowBanner = 1,
    HideBanner = 2,
    ShowInter = 3,
    ShowVideo = 4,
    ShowBigNative = 5,
};

}  // namespace game

template <>
struct platform::EnumNames<game::ClientEventType> {
    static constexpr std::array<std::string_view, 6> names{"ReturnGame", "ShowBanner", "HideBanner",
                                                           "ShowInter",  "ShowVideo",  "ShowBigNative"};
};
