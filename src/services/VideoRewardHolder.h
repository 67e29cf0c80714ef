#pragma once
// What MineSDKManager installs as the channel's reward hook before a video: the caller's
// completion action, run when the video's result code is "1". An empty action ignores every
// result. The action should hold Refs, not pointers: the video may end after its screen left.

#include <functional>
#include <string_view>

namespace game {

class VideoRewardHolder {
public:
    explicit VideoRewardHolder(std::function<void()> action) : _action(std::move(action)) {}

    // Called by ChannelSdk::RewardedVideoFinished with the result code.
    void operator()(std::string_view code) const;

private:
    std::function<void()> _action;
};

}  // namespace game
