#pragma once
// The machine-gun turret: two bullets a shot, one from each of its first two spawn points.

#include "platform/routines/Routine.h"
#include "platform/scene/Describable.h"
#include "weapons/Turret.h"

namespace game {

class MachineGun final : public Turret {
public:
    static void Describe(platform::Describer<MachineGun>& d);

protected:
    platform::Routine Attack() override;
};

}  // namespace game
