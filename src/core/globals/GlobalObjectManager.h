#pragma once
// The one registry of global objects (created lazily through GlobalObject<T>::Instance) and of
// scene objects kept alive across scene loads. Nothing in the game releases them today: global
// objects live for the whole process.

#include <memory>
#include <vector>

#include "core/globals/IGlobalObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace game {

class GlobalObjectManager {
public:
    GlobalObjectManager() = delete;

    // Called by GlobalObject<T>::Instance right after it made the instance.
    static void Retain(std::shared_ptr<IGlobalObject> go);
    // Flags the object to survive scene loads and keeps it until Release.
    static void Retain(platform::SceneObject& go);
    // Releases every global object and destroys every retained scene object, in retain order,
    // then forgets both lists.
    static void Release();
    // The runtime keeps its templates for the whole process and loads nothing else on demand,
    // so there is nothing unreferenced to unload.
    static void ResourcesCleanUp();

    static const std::vector<std::shared_ptr<IGlobalObject>>& globalObjects() { return _globalObjects; }
    static const std::vector<platform::Ref<platform::SceneObject>>& sceneObjects() { return _sceneObjects; }

private:
    static std::vector<std::shared_ptr<IGlobalObject>> _globalObjects;  // creation order
    static std::vector<platform::Ref<platform::SceneObject>> _sceneObjects;
};

}  // namespace game
