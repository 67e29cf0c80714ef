#pragma once
// The distribution channel's service as the game sees it: the one channel variant in use
// (picked from `variant` when first used), the switch that makes every advert unavailable,
// the callback receiver and the one-slot reward hook. SDKManager and MineSDKManager are its
// only callers in the game; channel variants call back through it.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/globals/GlobalObject.h"
#include "platform/scene/EnumNames.h"
#include "services/ChannelCallBack.h"
#include "services/SDKInterface.h"

namespace game {

class ChannelSdk : public GlobalObject<ChannelSdk> {
public:
    enum class Variant { Offline, Ios };
    // The variant made by the first Instance; the app sets it from `--channel` at start-up.
    static Variant variant;

    // False makes every availability question answer false (the console's way to see the
    // "no advert" paths); true leaves the answers to the variant.
    bool available = true;

    // The availability questions, through `available`.
    bool IsInterAvailable() { return available && _channel->IsInterAvailable(); }
    bool IsVideoAvailable() { return available && _channel->IsVideoAvailable(); }
    bool IsBigNativeAvailable() { return available && _channel->IsBigNativeAvailable(); }
    bool IsHiddenVideoAvailable() { return available && _channel->IsHiddenVideoAvailable(); }

    // Every other operation, as the variant does it.
    SDKInterface& channel() { return *_channel; }
    // Puts another variant in place of the current one (tests record the calls this way).
    void Use(std::unique_ptr<SDKInterface> channel) { _channel = std::move(channel); }

    ChannelCallBack& callBack() { return _callBack; }

    // The reward hook: takes the result code of every rewarded or hidden video. Installing
    // one replaces the last.
    using RewardHook = std::function<void(std::string_view code)>;
    void SetRewardHook(RewardHook hook) { _rewardHook = std::move(hook); }
    // Raised by the variant when a video ended; "1" means the reward is earned.
    void RewardedVideoFinished(std::string_view code);

protected:
    ChannelSdk() = default;
    void Init() override;

private:
    std::unique_ptr<SDKInterface> _channel;
    ChannelCallBack _callBack;
    RewardHook _rewardHook;
};

}  // namespace game

template <>
struct platform::EnumNames<game::ChannelSdk::Variant> {
    static constexpr std::array<std::string_view, 2> names{"Offline", "Ios"};
};
