#include "services/OnShowIntersAndBig.h"

#include "platform/scene/SceneObject.h"
#include "services/MineSDKManager.h"

namespace game {

void OnShowIntersAndBig::OnEnable() {
    MineSDKManager::Instance().ShowBigNative();
    MineSDKManager::Instance().ShowInters();
}

void OnShowIntersAndBig::OnDisable() {
    // A panel going away with its scene (or the world) is not a panel being hidden.
    if (object().destroyPending()) return;
    MineSDKManager::Instance().ShowBanner("0");
}

}  // namespace game
