/*
 * Finds the playing flag and the Suspend operation by name through the registry, so this code
 * needs no header of the game's own.
 */
#include "app/window/PauseOnFocusLoss.h"

#include <exception>

#include "platform/io/Log.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"

namespace app {

void PauseOnFocusLoss::Pause(platform::World& world) {
    auto& registry = platform::Registry::Instance();
    const platform::StaticInfo* playing = registry.FindStatic("UIManager.PlayGame");
    // A static that is missing or holds anything but true counts as not playing.
    if (!playing || playing->get() != true || world.time().scale == 0) return;
    const platform::ComponentInfo* info = registry.FindComponent("UIManager");
    const platform::OperationInfo* suspend = info ? info->FindOperation("Suspend") : nullptr;
    if (!suspend) return;
    for (platform::SceneObject* o : world.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!info->is(*c)) continue;
            try {
                suspend->call(c.get(), "");
            } catch (const std::exception& e) {
                platform::log::Error("pause on focus loss: UIManager.Suspend failed: {}", e.what());
            }
            // Only the first match on an active object is called, even when that call failed:
            // Suspend opens or closes the pop-up, so a second call could undo the first.
            return;
        }
    }
}

}  // namespace app
