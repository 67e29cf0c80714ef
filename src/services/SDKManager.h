#pragma once
// The one long-lived wrapper of every channel operation: each call checks its guard (an
// advert's availability, the login state) before it reaches the channel. Made by the first
// Instance on an object "SDKManager" that survives scene loads. On Android the back key quits
// through the channel.

#include <string>

#include "core/events/IClientEventListener.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "services/PushStyle.h"

namespace game {

class SDKManager final : public platform::Component, public IClientEventListener {
public:
    // The channel account's user id; empty until the iOS receiver's GetUID sets it.
    std::string uid;

    // The running platform is Android (the back key quits). Never on the platforms this
    // build runs on; tests set it.
    static bool onAndroid;

    // Made on first use; later calls return the same until its object is destroyed.
    static SDKManager& Instance();
    // The instance if one exists, without making one.
    static SDKManager* Existing() { return _instance.get(); }

    void Start() override;      // registers for ReturnGame
    void Update() override;     // the Android back key
    void OnDestroy() override;  // unregisters
    void OnClientEventHandler(ClientEventType type, const ClientEventParams& param) override;

    // Refused, with a log line, while logged in.
    void Login();
    // Only when the channel has one ready; the rewarded and hidden videos raise ReturnGame first.
    void ShowInters();
    void ShowReward();
    void ShowHiddenVideo();
    void ShowBigNative();
    // An empty text asks about "default".
    void getBlockedWords(const std::string& text);
    const std::string& GetUid() const { return uid; }

    // Forwarded to the channel as they are.
    void ShowBanner(const std::string& id);
    void HidenBanner();
    void ShowSplash();
    void switchAccount();
    void Logout();
    void Exit();
    bool IsInterFlag();
    bool IsVideoFlag();
    void QueryGameDate(const std::string& url);
    void setGameArchive(const std::string& version, const std::string& archive);
    void getGameArchive(const std::string& version);
    void ClearGameArchive(const std::string& version);
    void UmCustomEvent(const std::string& name);
    void UmCustomEvents(const std::string& key, const std::string& value);
    int requestChannelValue();
    void ShowFloatIcon(float x, float y);
    void setReportEvent(const std::string& data);
    void SelectmutualPush(PushStyle style);
    void setUserProperty(const std::string& text);

    static void Describe(platform::Describer<SDKManager>& d);

private:
    static platform::Ref<SDKManager> _instance;
};

}  // namespace game
