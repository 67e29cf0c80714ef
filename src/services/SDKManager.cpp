/*
 * Gives the game one scene object through which to reach the distribution channel. Most methods
 * pass their arguments straight to the current variant. Interstitial, big native and video
 * requests first ask ChannelSdk whether the advert is available, and both video requests also
 * raise ReturnGame before the channel starts. The object is made on demand by Instance, which also
 * brings ChannelSdk into being.
 */
#include "services/SDKManager.h"

#include "core/events/EventManager.h"
#include "platform/io/Input.h"
#include "platform/io/Log.h"
#include "platform/scene/Describer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "services/ChannelSdk.h"

namespace game {

platform::Ref<SDKManager> SDKManager::_instance;
bool SDKManager::onAndroid = false;

namespace {

// Fetched anew for each call and not kept, because ChannelSdk::Use destroys the previous variant
// and a stored reference would dangle.
SDKInterface& Channel() { return ChannelSdk::Instance().channel(); }

}  // namespace

SDKManager& SDKManager::Instance() {
    // Once the remembered component no longer resolves, the next call builds a fresh object in its
    // place.
    if (SDKManager* existing = _instance.get()) return *existing;
    platform::SceneObject& object = platform::World::Current().CreateObject("SDKManager");
    SDKManager& manager = object.AddComponent<SDKManager>();
    _instance = &manager;
    ChannelSdk::Instance();  // the callback receiver comes with the channel
    object.SetSurvivesSceneLoads(true);
    return manager;
}

void SDKManager::Start() { EventManager::Instance().RegisterClientEventListener(ClientEventType::ReturnGame, this); }

void SDKManager::OnDestroy() {
    EventManager::Instance().UnRegisterClientEventListener(ClientEventType::ReturnGame, this);
}

void SDKManager::OnClientEventHandler(ClientEventType, const ClientEventParams&) {}

void SDKManager::Update() {
    // The flag starts false, so escape leads to Exit only where something has set it.
    if (!onAndroid) return;
    // The runtime's key set has no home key; the back key arrives as escape.
    if (world().input().GetKeyDown(platform::Input::Key::Escape)) Exit();
}

void SDKManager::Login() {
    // The flag is only read here; the installed callbacks change it. While it is true, a further
    // login stops at the log line and raises no result, so a caller must not wait for
    // onLoginSucceeded.
    if (ChannelSdk::Instance().callBack().IsLogin) {
        platform::log::Info("玩家已经登录");
        return;
    }
    Channel().Login();
}

void SDKManager::ShowInters() {
    // With none available the request is dropped without a log line or a callback; a caller that
    // needs to know asks IsInterFlag.
    if (ChannelSdk::Instance().IsInterAvailable()) Channel().ShowInters();
}

void SDKManager::ShowReward() {
    if (!ChannelSdk::Instance().IsVideoAvailable()) return;
    // Raised only once a video is known to be available, and before it starts. With ChannelSdk's
    // `available` set to false, for example, neither this event nor ShowVideo happens.
    EventManager::Instance().DispatchClientEvent(ClientEventType::ReturnGame);
    Channel().ShowVideo();
}

void SDKManager::ShowHiddenVideo() {
    if (!ChannelSdk::Instance().IsHiddenVideoAvailable()) return;
    // Dispatched ahead of the channel call because the offline variant pays inside
    // ShowHiddenVideo; in the other order the reward action would run before the event was raised.
    EventManager::Instance().DispatchClientEvent(ClientEventType::ReturnGame);
    Channel().ShowHiddenVideo();
}

void SDKManager::ShowBigNative() {
    if (ChannelSdk::Instance().IsBigNativeAvailable()) Channel().ShowBigNative();
}

// An empty text goes out as "default", so the channel gets no empty query from here.
void SDKManager::getBlockedWords(const std::string& text) { Channel().BlockedWords(text.empty() ? "default" : text); }

void SDKManager::ShowBanner(const std::string& id) { Channel().ShowBanner(id); }
void SDKManager::HidenBanner() { Channel().HideBanner(); }
void SDKManager::ShowSplash() { Channel().ShowSplash(); }
void SDKManager::switchAccount() { Channel().SwitchAccount(); }
void SDKManager::Logout() { Channel().Logout(); }
void SDKManager::Exit() { Channel().Exit(); }
// Asks through ChannelSdk and not the variant, so the answer includes the `available` switch and
// agrees with what ShowInters will do.
bool SDKManager::IsInterFlag() { return ChannelSdk::Instance().IsInterAvailable(); }
bool SDKManager::IsVideoFlag() { return ChannelSdk::Instance().IsVideoAvailable(); }
void SDKManager::QueryGameDate(const std::string& url) { Channel().QueryGameData(url); }
void SDKManager::setGameArchive(const std::string& version, const std::string& archive) {
    Channel().SetGameArchive(version, archive);
}
void SDKManager::getGameArchive(const std::string& version) { Channel().GetGameArchive(version); }
void SDKManager::ClearGameArchive(const std::string& version) { Channel().ClearGameArchive(version); }
void SDKManager::UmCustomEvent(const std::string& name) { Channel().CustomEvent(name); }
void SDKManager::UmCustomEvents(const std::string& key, const std::string& value) { Channel().CustomEvent(key, value); }
int SDKManager::requestChannelValue() { return Channel().ChannelValue(); }
void SDKManager::ShowFloatIcon(float x, float y) { Channel().ShowFloatIcon(x, y); }
// With the iOS variant in use this throws std::logic_error, and so does setUserProperty.
void SDKManager::setReportEvent(const std::string& data) { Channel().ReportEvent(data); }
void SDKManager::SelectmutualPush(PushStyle style) { Channel().MutualPush(style); }
void SDKManager::setUserProperty(const std::string& text) { Channel().SetUserProperty(text); }

// The flags and the channel value are operations and not fields because they are worked out by the
// channel when asked; only uid is stored here.
void SDKManager::Describe(platform::Describer<SDKManager>& d) {
    d.Field("uid", &SDKManager::uid);
    d.Operation("IsInterFlag", &SDKManager::IsInterFlag);
    d.Operation("IsVideoFlag", &SDKManager::IsVideoFlag);
    d.Operation("requestChannelValue", &SDKManager::requestChannelValue);
}

}  // namespace game
