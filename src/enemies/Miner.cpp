/*
 * Puts a bomb drop ahead of the base class's handling of a kill or a fire death.
 */
#include "enemies/Miner.h"

#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace game {

void Miner::DropBomb() {
    if (const platform::SceneObject* bomb = _minerBomb.get())
        world().Instantiate(*bomb, transform().position(), platform::Quat::Identity());
}

void Miner::Death() {
    // Checked before the drop, because the base's own check would come too late to stop a second
    // bomb.
    if (!_alive) return;
    DropBomb();
    Enemy::Death();
}

platform::Routine Miner::FireDeath() {
    DropBomb();
    co_await platform::NextFrame();
    // Qualified to reach the base routine; a virtual call would re-enter this override.
    StartRoutine(Enemy::FireDeath());
}

void Miner::Describe(platform::Describer<Miner>& d) {
    d.Base<Enemy>();
    d.Field("_minerBomb", &Miner::_minerBomb);
}

}  // namespace game
