#pragma once
// The channel where no native channel exists: every availability answers true (unless the
// channel's `available` field is off), advert requests raise the client events that ADManager
// turns into placeholder adverts, a closed video placeholder earns its reward ("1"), and login
// succeeds at once.

#include "services/SDKInterface.h"

namespace game {

class SDKInterfaceOffline final : public SDKInterface {
public:
    void Login() override;
    void SwitchAccount() override;
    void Logout() override;
    void ShowBanner(const std::string& id) override;
    void HideBanner() override;
    bool IsInterAvailable() override { return true; }
    void ShowInters() override;
    bool IsVideoAvailable() override { return true; }
    void ShowVideo() override;
    bool IsBigNativeAvailable() override { return true; }
    void ShowBigNative() override;
    bool IsHiddenVideoAvailable() override { return true; }
    // A hidden video has no placeholder: it pays at once.
    void ShowHiddenVideo() override;
    bool IsExitSupported() override { return true; }
    void BlockedWords(const std::string& text) override;
    void OnVideoPlaceholderClosed() override;
};

}  // namespace game
