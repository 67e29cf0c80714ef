#pragma once
// The rocket turret: one rocket a shot from its first spawn point.

#include "platform/routines/Routine.h"
#include "platform/scene/Describable.h"
#include "weapons/Turret.h"

namespace game {

class Raketa final : public Turret {
public:
    static void Describe(platform::Describer<Raketa>& d);

protected:
    platform::Routine Attack() override;
};

}  // namespace game
