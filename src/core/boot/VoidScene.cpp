/*
 * Keeps one persistent instance and resets the static level counters from Awake.
 */
#include "core/boot/VoidScene.h"

#include "core/GameManager.h"
#include "platform/scene/SceneObject.h"
#include "round/UIManager.h"

namespace game {

platform::Ref<VoidScene> VoidScene::Singleton;

void VoidScene::Awake() {
    if (!Singleton) {
        Singleton = this;
        object().SetSurvivesSceneLoads(true);
    } else {
        object().Destroy();
    }
    // Outside the branch on purpose: a duplicate's Awake is what resets the counters on later
    // visits.
    LevelOne();
}

void VoidScene::LevelOne() {
    GameManager::Level = 0;
    UIManager::LevelText = 0;
    ++UIManager::LevelText;
}

}  // namespace game
