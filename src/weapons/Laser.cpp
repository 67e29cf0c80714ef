/*
 * Drives the beam's firing on top of the shared turret ride. Attack starts the base routine, waits
 * out the first-shot delay, shows the beam, then casts one ray per tick until Turret::Joystick
 * clears `_isAttack`. After that it hides the beam and the turret and gives the camera back. No
 * pooled bullets are fired; a hit kills the enemy directly.
 */
#include "weapons/Laser.h"

#include "enemies/Enemy.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace game {

platform::Routine Laser::Attack() {
    StartRoutine(Turret::Attack());
    co_await platform::WaitSeconds(kFirstShotSeconds);
    // The beam's object is shown only while it fires, so its look is drawn only then.
    if (platform::ParticleEffect* ray = _ray.get()) {
        ray->object().SetActive(true);
        ray->Play();
    }
    Yoyo(kRecoil, kRecoilSeconds);
    co_await platform::WaitSeconds(kFirstRaySeconds);
    while (_isAttack) {
        const platform::Vec3 from = transform().position() + platform::Vec3(0, kRayHeight, 0);
        if (const platform::Transform* target = _pointTarget.get()) {
            const platform::Vec3 towards = target->position() - from;
            _hit = {};
            // A zero offset has no direction to normalise, so an aim point exactly at the ray's
            // origin gives no cast and `_hit` stays cleared.
            if (towards.SqrLength() > 0 &&
                world().physics().Raycast(from, towards.Normalized(), kRayLength, _layer, _hit) && _hit.collider)
                if (Enemy* enemy = _hit.collider->object().GetComponent<Enemy>()) enemy->Death();
        }
        co_await platform::WaitSeconds(_voidWeaponSO.intervalAttack);
    }
    if (platform::ParticleEffect* ray = _ray.get()) {
        ray->Stop();
        ray->object().SetActive(false);
    }
    HideAndSmoke();
    EndBoosts();
    CameraRotate();
    co_await platform::NextFrame();
    CameraOff(static_cast<int>(_typeOfTurret));
}

void Laser::Describe(platform::Describer<Laser>& d) {
    d.Base<Turret>();
    d.Field("_layer", &Laser::_layer).Field("_ray", &Laser::_ray);
}

}  // namespace game
