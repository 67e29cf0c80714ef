/*
 * Turns advert client events into scene objects being switched on or off. Awake and OnDestroy
 * register and unregister this component for one shared list of events, and the handler maps each
 * event to one of the placeholder references. Requests arrive only as events, and nothing here
 * reports back to the channel.
 */
#include "services/ADManager.h"

#include <array>

#include "core/events/EventManager.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"

namespace game {

namespace {

// Awake and OnDestroy both walk this list, so an event added to the handler's switch must be added
// here too or it never arrives.
constexpr std::array kAdvertEvents{ClientEventType::ShowBanner, ClientEventType::HideBanner, ClientEventType::ShowInter,
                                   ClientEventType::ShowVideo, ClientEventType::ShowBigNative};

// When the reference yields no object, the event is ignored.
void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
    if (auto* o = object.get()) o->SetActive(active);
}

}  // namespace

void ADManager::Awake() {
    for (ClientEventType type : kAdvertEvents) EventManager::Instance().RegisterClientEventListener(type, this);
}

void ADManager::OnDestroy() {
    for (ClientEventType type : kAdvertEvents) EventManager::Instance().UnRegisterClientEventListener(type, this);
}

void ADManager::OnClientEventHandler(ClientEventType type, const ClientEventParams&) {
    switch (type) {
        case ClientEventType::ShowBanner: SetActive(banner, true); break;
        case ClientEventType::HideBanner: SetActive(banner, false); break;
        case ClientEventType::ShowInter: SetActive(inter, true); break;
        case ClientEventType::ShowVideo: SetActive(video, true); break;
        case ClientEventType::ShowBigNative: SetActive(bigNative, true); break;
        default: break;
    }
}

void ADManager::Describe(platform::Describer<ADManager>& d) {
    d.Field("banner", &ADManager::banner);
    d.Field("inter", &ADManager::inter);
    d.Field("video", &ADManager::video);
    d.Field("bigNative", &ADManager::bigNative);
}

}  // namespace game
