/*
 * Supplies the iOS call object on demand: Instance returns the remembered component while its
 * reference resolves, and otherwise builds a new object, remembers it and keeps it across scene
 * loads.
 */
#include "services/IOSSDKManager.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace game {

platform::Ref<IOSSDKManager> IOSSDKManager::_instance;

IOSSDKManager& IOSSDKManager::Instance() {
    if (IOSSDKManager* existing = _instance.get()) return *existing;
    platform::SceneObject& object = platform::World::Current().CreateObject("IOSSDKManager");
    IOSSDKManager& manager = object.AddComponent<IOSSDKManager>();
    _instance = &manager;
    object.SetSurvivesSceneLoads(true);
    return manager;
}

}  // namespace game
