#include "core/boot/BootTypes.h"

#include "core/boot/A.h"
#include "core/boot/FirstIn.h"
#include "core/boot/VoidScene.h"
#include "platform/scene/Registry.h"

namespace game {

void RegisterBootTypes(data::Content& /*content*/) {
    auto& registry = platform::Registry::Instance();
    registry.AddComponent<VoidScene>("VoidScene");
    registry.AddComponent<FirstIn>("FirstIn");
    registry.AddComponent<A>("a");

    // Read-only: whether the first VoidScene of the process is still there.
    platform::StaticInfo singleton;
    singleton.name = "VoidScene.Singleton";
    singleton.get = [] { return platform::Json(static_cast<bool>(VoidScene::Singleton)); };
    registry.AddStatic(std::move(singleton));
}

}  // namespace game
