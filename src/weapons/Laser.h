#pragma once
// The laser turret: every tick a ray from just above the turret towards the aim point kills the
// first enemy it meets on `_layer`; the beam does not pierce. `_ray` is the beam, shown while it
// fires.

#include <cstdint>

#include "platform/media/ParticleEffect.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "weapons/Turret.h"

namespace game {

class Laser final : public Turret {
public:
    static constexpr float kRayHeight = 1;    // the ray leaves this far above the turret
    static constexpr float kRayLength = 40;   // world units
    static constexpr float kRecoil = -0.5f;   // once, when the beam starts
    static constexpr float kRecoilSeconds = 1;
    static constexpr float kFirstRaySeconds = 0.1f;  // after the beam starts

    uint32_t _layer = 0;                              // authored: what the ray can hit
    platform::Ref<platform::ParticleEffect> _ray;     // authored: the beam
    platform::RaycastHit _hit;                        // the last ray's hit

    static void Describe(platform::Describer<Laser>& d);

protected:
    platform::Routine Attack() override;
};

}  // namespace game
