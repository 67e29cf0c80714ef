#include "services/ChannelSdk.h"

#include "services/SDKInterfaceIOS.h"
#include "services/SDKInterfaceOffline.h"

namespace game {

ChannelSdk::Variant ChannelSdk::variant = ChannelSdk::Variant::Offline;

void ChannelSdk::Init() {
    if (variant == Variant::Ios)
        _channel = std::make_unique<SDKInterfaceIOS>();
    else
        _channel = std::make_unique<SDKInterfaceOffline>();
}

void ChannelSdk::RewardedVideoFinished(std::string_view code) {
    // A copy runs: the action may well ask for the next video and so replace the hook.
    if (auto hook = _rewardHook) hook(code);
}

}  // namespace game
