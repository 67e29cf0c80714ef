/*
 * Passes advert requests on, most of them to SDKManager and the floating icon's straight to the
 * channel. For videos it first wraps the caller's action in a VideoRewardHolder and installs that
 * as ChannelSdk's reward hook.
 */
#include "services/MineSDKManager.h"

#include "menus/TipsManager.h"
#include "platform/io/Log.h"
#include "services/ChannelSdk.h"
#include "services/SDKManager.h"
#include "services/VideoRewardHolder.h"

namespace game {

void MineSDKManager::ShowBanner(const std::string& id) { SDKManager::Instance().ShowBanner(id); }

void MineSDKManager::ShowInters() { SDKManager::Instance().ShowInters(); }

void MineSDKManager::ShowReward(std::function<void()> action) {
    ChannelSdk& sdk = ChannelSdk::Instance();
    // SDKManager checks this again, but asking here lets the tip be shown and leaves the earlier
    // reward hook in place when no video is ready.
    if (!sdk.IsVideoAvailable()) {
        if (TipsManager* tips = TipsManager::Instance.get()) tips->Show("暂无广告");
        platform::log::Info("暂无广告提示");
        return;
    }
    sdk.SetRewardHook(VideoRewardHolder(std::move(action)));
    SDKManager::Instance().ShowReward();
}

void MineSDKManager::ShowBigNative() { SDKManager::Instance().ShowBigNative(); }

void MineSDKManager::ShowHiddenVideo(std::function<void()> action) {
    // The hook must be in place before the request, because the offline channel reports a hidden
    // video's result inside the call.
    ChannelSdk::Instance().SetRewardHook(VideoRewardHolder(std::move(action)));
    SDKManager::Instance().ShowHiddenVideo();
    platform::log::Info("特殊激励视频播放");
}

void MineSDKManager::ShowSplash() { SDKManager::Instance().ShowSplash(); }

void MineSDKManager::ShowFloatIcon(float x, float y) { ChannelSdk::Instance().channel().ShowFloatIcon(x, y); }

void MineSDKManager::HidenFloatIcon() { ChannelSdk::Instance().channel().HideFloatIcon(); }

}  // namespace game
