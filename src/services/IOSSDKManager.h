#pragma once
// The iOS native calls, on an object "IOSSDKManager" made by the first Instance and kept across
// scene loads. The native side lies outside the game: on the game's side each call does nothing.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

class IOSSDKManager final : public platform::Component {
public:
    static IOSSDKManager& Instance();

    void PelSDKInit() {}
    void PelSDKLogin() {}
    void PelSDKLogOut() {}
    void PelSDKSwitchAccount() {}
    void PelSdkLogout() {}
    void PelSdkShowBanner() {}
    void PelSdkHiddenBanner() {}
    void PelSdkShowInters() {}
    void PelSdkShowVideo() {}

private:
    static platform::Ref<IOSSDKManager> _instance;
};

}  // namespace game
