#pragma once
// The bomb a Miner drops: it lies still for a second, swells by one unit of scale a second up
// to 2, then blows up as an enemy-side fire explosion with a camera shake and goes. It carries
// on alone, whatever becomes of the Miner or the round.

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace game {

class MinerBomb final : public platform::Component {
public:
    void Start() override;  // starts the fuse before the bomb's first frame

    static void Describe(platform::Describer<MinerBomb>& d);

private:
    platform::Routine Fuse();
};

}  // namespace game
