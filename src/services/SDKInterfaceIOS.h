#pragma once
// The channel on iOS: adverts go to the native calls of IOSSDKManager, results come back as
// messages to IosVortaCallBack. Interstitials and both videos are always available, big
// natives never; the floating icon, hidden video and cross-promotion only log.

#include "services/SDKInterface.h"

namespace game {

class SDKInterfaceIOS final : public SDKInterface {
public:
    void ShowBanner(const std::string& id) override;
    void HideBanner() override;
    bool IsInterAvailable() override { return true; }
    void ShowInters() override;
    bool IsVideoAvailable() override { return true; }
    void ShowVideo() override;
    bool IsBigNativeAvailable() override { return false; }
    bool IsHiddenVideoAvailable() override { return true; }
    void ShowHiddenVideo() override;
    bool IsExitSupported() override { return true; }
    int ChannelValue() override { return 0; }
    void ShowFloatIcon(float x, float y) override;
    void HideFloatIcon() override;
    void MutualPush(PushStyle style) override;
    // Not offered by the iOS bridge: both throw std::logic_error saying so.
    void ReportEvent(const std::string& data) override;
    void SetUserProperty(const std::string& text) override;
};

}  // namespace game
