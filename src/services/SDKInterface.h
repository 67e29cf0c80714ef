#pragma once
// The operations of a distribution channel, one subclass per channel (the offline stand-in,
// the iOS bridge). Only ChannelSdk calls them; it owns the one variant in use. Every operation
// does nothing unless a variant says otherwise.

#include <string>

namespace game {

enum class PushStyle;

class SDKInterface {
public:
    virtual ~SDKInterface() = default;

    virtual void Login() {}
    virtual void SwitchAccount() {}
    virtual void Logout() {}
    virtual void ShowSplash() {}
    virtual void ShowBanner(const std::string& /*id*/) {}
    virtual void HideBanner() {}
    virtual bool IsInterAvailable() { return false; }
    virtual void ShowInters() {}
    virtual bool IsVideoAvailable() { return false; }
    virtual void ShowVideo() {}
    virtual bool IsBigNativeAvailable() { return false; }
    virtual void ShowBigNative() {}
    virtual bool IsHiddenVideoAvailable() { return false; }
    virtual void ShowHiddenVideo() {}
    virtual bool IsExitSupported() { return false; }
    virtual void Exit() {}
    virtual void QueryGameData(const std::string& /*url*/) {}
    virtual void SetGameArchive(const std::string& /*version*/, const std::string& /*archive*/) {}
    virtual void GetGameArchive(const std::string& /*version*/) {}
    virtual void ClearGameArchive(const std::string& /*version*/) {}
    virtual void CustomEvent(const std::string& /*name*/) {}
    virtual void CustomEvent(const std::string& /*key*/, const std::string& /*value*/) {}
    virtual void BlockedWords(const std::string& /*text*/) {}
    virtual int ChannelValue() { return 0; }
    virtual void ShowFloatIcon(float /*x*/, float /*y*/) {}
    virtual void HideFloatIcon() {}
    virtual void ReportEvent(const std::string& /*data*/) {}
    virtual void MutualPush(PushStyle /*style*/) {}
    virtual void SetUserProperty(const std::string& /*text*/) {}

    // The rewarded-video placeholder advert closed (AdPlaceholder); a channel that plays its
    // videos through the placeholders reports the reward here.
    virtual void OnVideoPlaceholderClosed() {}
};

}  // namespace game
