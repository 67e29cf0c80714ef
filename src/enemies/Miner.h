#pragma once
// An enemy that drops a MinerBomb where it dies or catches fire; it sprays no blood.

#include "enemies/Enemy.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Describable.h"
#include "platform/scene/TemplateRef.h"

namespace game {

class Miner final : public Enemy {
public:
    platform::TemplateRef _minerBomb;  // the bomb it drops

    // A living Miner drops its bomb, then dies as any enemy; a dead one drops nothing.
    void Death() override;

    static void Describe(platform::Describer<Miner>& d);

protected:
    // Drops a bomb whatever its state (a burning, immortal or boss Miner too), then burns one
    // frame later as any enemy would.
    platform::Routine FireDeath() override;

private:
    void DropBomb();
};

}  // namespace game
