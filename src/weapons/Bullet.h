#pragma once
// One pooled shot. Idle it hangs inactive under a spawn point, queued in the pool; the pool's
// BulletDeq arms it (Target) and activates it; it flies straight to its point, hurts what it
// hits on the other side, goes back to its list (ActiveSelf) and ends in its explosion.
// Copied from the bullet template of a weapon record by PoolBullet::BulletInstan only.

#include <cstddef>
#include <span>

#include "data/WeaponSO.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "weapons/TypeOfExplosion.h"

namespace game {

class Bullet final : public platform::Component {
public:
    // A bullet within this distance of its point has arrived (far below one frame's travel).
    static constexpr float kArrivalDistance = 1e-5f;  // world units
    // Every aim point is moved to this height.
    static constexpr float kFlightHeight = 2.0f;  // world units

    // --- Authored in the template -----------------------------------------------------------
    TypeOfExplosion _typeOfExplosion = TypeOfExplosion::Nothing;
    bool _isEnemy = false;   // the fire explosion's enemy-side flag
    bool _isPlayer = false;  // true: hurts enemies and explosive props; false: hurts the hero

    // --- Set by Target ------------------------------------------------------------------------
    // A copy of the shooter's record (damage, speed, the list it returns to): the shooter's
    // working record may be gone before the bullet lands. Its speed (the record's last field),
    // the point and the facing sit together, as every flying bullet reads them each frame; the
    // spawn point, read only on the way back, comes after them.
    WeaponSO _weaponSO;
    platform::Vec3 _targetV;  // (0, 0, 0): never launched

    // Flight, each frame while active.
    void Update() override;
    // Hits: an enemy or an explosive prop for a player bullet, the hero's detection volume for
    // an enemy bullet; anything else is flown through.
    void OnTriggerEnter(platform::Collider& other) override;

    // PoolBullet::BulletDeq only: arms the bullet for the point (x, 2, z) of `target`.
    void Target(const WeaponSO& weaponSO, platform::Ref<platform::Transform> parent, platform::Vec3 target);
    // Back to the pool, then the explosion of `typeOfExplosion` where the bullet is.
    void ActiveSelf(TypeOfExplosion typeOfExplosion);

    static void Describe(platform::Describer<Bullet>& d);
    // What a flight step reads of the bullet: the speed, the point and the facing, together.
    static std::span<const std::byte> UpdateReads(const Bullet& b) {
        const auto* first = reinterpret_cast<const std::byte*>(&b._weaponSO.speedBullet);
        const auto* end = reinterpret_cast<const std::byte*>(&b._hasFacing + 1);
        return {first, end};
    }

private:
    // The point it last turned to face: flying straight at it, it keeps facing it, so the
    // turn is made again only for a new point.
    platform::Vec3 _facing;
    bool _hasFacing = false;

public:
    platform::Ref<platform::Transform> _parent;  // set by Target: the spawn point it hangs under once back
};

}  // namespace game
