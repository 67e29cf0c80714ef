#pragma once
// The tank: while boarded it drives to one of its two move points (they take turns from one
// boarding to the next) and fires one shell a shot; any enemy that touches it dies, manned or not.

#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "weapons/Turret.h"

namespace game {

class Tank final : public Turret {
public:
    std::vector<platform::Ref<platform::Transform>> _pointTargetMove;  // authored: two are used
    platform::Vec3 _pointTargetMoveV;  // the current move destination
    int32_t _index = 0;                // the next move point

    void OnTriggerEnter(platform::Collider& other) override;

    static void Describe(platform::Describer<Tank>& d);

protected:
    platform::Routine Attack() override;
};

}  // namespace game
