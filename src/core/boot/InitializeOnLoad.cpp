/*
 * Sends the game to scene 0 when it starts with another one active.
 */
#include "core/boot/InitializeOnLoad.h"

#include "platform/scene/World.h"

namespace game {

void InitializeOnLoad::Initialize() {
    platform::World& world = platform::World::Current();
    if (world.activeScene() != 0) world.RequestLoadScene(0);
}

}  // namespace game
