/*
 * Holds shared ownership of global objects and weak references to retained scene objects, and
 * tears both down in one Release.
 */
#include "core/globals/GlobalObjectManager.h"

namespace game {

std::vector<std::shared_ptr<IGlobalObject>> GlobalObjectManager::_globalObjects;
std::vector<platform::Ref<platform::SceneObject>> GlobalObjectManager::_sceneObjects;

void GlobalObjectManager::Retain(std::shared_ptr<IGlobalObject> go) { _globalObjects.push_back(std::move(go)); }

void GlobalObjectManager::Retain(platform::SceneObject& go) {
    go.SetSurvivesSceneLoads(true);
    _sceneObjects.emplace_back(go);
}

void GlobalObjectManager::Release() {
    // Walk copies: a Release may reach back into the manager.
    const auto globals = _globalObjects;
    // Release drops only the object's own static pointer; the copy and the list still hold it, so
    // it is not freed while its Release runs.
    for (const auto& go : globals) go->Release();
    const auto scene = _sceneObjects;
    // A retained object may have been destroyed already; its reference then yields null and is
    // skipped.
    for (const auto& o : scene)
        if (auto* object = o.get()) object->Destroy();
    _globalObjects.clear();
    _sceneObjects.clear();
    ResourcesCleanUp();
}

void GlobalObjectManager::ResourcesCleanUp() {}

}  // namespace game
