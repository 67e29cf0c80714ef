#include "round/RoundTypes.h"

#include "data/Content.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/ValueCodecs.h"
#include "round/UIManager.h"

namespace game {

void RegisterRoundTypes(data::Content& /*content*/) {
    auto& registry = platform::Registry::Instance();
    registry.AddComponent<UIManager>("UIManager");
    registry.AddStatic("UIManager.PlayGame", &UIManager::PlayGame);
    registry.AddStatic("UIManager.LevelText", &UIManager::LevelText);
    registry.AddStatic("UIManager.NumberSetting", &UIManager::NumberSetting);
    // The same field under the name the finish panels' purchases are read by.
    registry.AddStatic("GameManager.NumberSetting", &UIManager::NumberSetting);
    registry.AddStatic("UIManager.Vibration", &UIManager::Vibration);
    registry.AddStatic("UIManager.Sounds", &UIManager::Sounds);
    registry.AddStatic("UIManager.showIntersTimer", &UIManager::showIntersTimer);
    registry.AddStatic("UIManager.EndRound", &UIManager::EndRound);
    // The HUD itself, read-only: its object's path, or null outside a level scene.
    platform::StaticInfo singleton;
    singleton.name = "UIManager.Singleton";
    singleton.get = [] { return platform::Codec<platform::Ref<UIManager>>::Write(UIManager::Singleton); };
    registry.AddStatic(std::move(singleton));
}

}  // namespace game
