#pragma once
// Shows the placeholder adverts of a scene when the channel raises the advert client events
// (the offline channel does, for every advert it is asked for). The placeholders close
// themselves (AdPlaceholder); only the banner is also hidden from here.

#include "core/events/IClientEventListener.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace game {

class ADManager final : public platform::Component, public IClientEventListener {
public:
    // The placeholders, set in the scene.
    platform::Ref<platform::SceneObject> banner;
    platform::Ref<platform::SceneObject> inter;
    platform::Ref<platform::SceneObject> video;
    platform::Ref<platform::SceneObject> bigNative;

    // Registers for ShowBanner to ShowBigNative, in that order, as soon as it exists: the HUD asks
    // for the banner in its own Start, which may come first in the scene.
    void Awake() override;
    void OnDestroy() override;  // unregisters them in the same order
    void OnClientEventHandler(ClientEventType type, const ClientEventParams& param) override;

    static void Describe(platform::Describer<ADManager>& d);
};

}  // namespace game
