/*
 * Gives the enemy a gun at set-up and replaces the base melee hit with a shot from it. Start
 * copies the weapon model onto the mount, records its muzzle and passes the muzzle list to
 * PoolBullet; HeroDoDamage later fires from that list. If set-up stops early, no muzzle is added,
 * yet the hit keeps its full timing.
 */
#include "enemies/Operating.h"

#include "hero/Hero.h"
#include "platform/io/Log.h"
#include "platform/media/Animator.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "weapons/PoolBullet.h"

namespace game {

namespace {
constexpr float kShotDelay = 0.5f;     // seconds at playback 1 before the shot
constexpr float kShotRecovery = 0.3f;  // seconds after the shot before the next countdown
}  // namespace

void Operating::Start() {
    Enemy::Start();
    const WeaponSO* weaponSO = _weaponSO.get();
    const platform::SceneObject* model = weaponSO ? weaponSO->weapon.get() : nullptr;
    platform::Transform* mount = _pointWeapon.get();
    if (!model || !mount) {
        platform::log::Error("Operating {}: no gun or no weapon mount; it cannot shoot", object().name());
        return;
    }
    platform::SceneObject& copy = world().Instantiate(*model, &mount->object());
    platform::SceneObject* muzzle = copy.GetChild(0);
    if (!muzzle) {
        platform::log::Error("Operating {}: the gun model {} has no muzzle", object().name(), weaponSO->weapon.name);
        return;
    }
    _pointBullets.push_back(&muzzle->transform());
    PoolBullet::BulletInstan(*weaponSO, _pointBullets);
}

platform::Routine Operating::HeroDoDamage() {
    // Playback 2 halves this wait to 0.25 s and 0.5 doubles it to 1 s; the recovery stays 0.3 s at
    // any speed.
    co_await platform::WaitSeconds(kShotDelay / _floatingValue.speedAnimation);
    if (auto* animator = _animator.get()) animator->SetFloat("Attack", 1);
    // Both are looked up after the wait, as either may have gone meanwhile; then no bullet is
    // fired.
    const WeaponSO* weaponSO = _weaponSO.get();
    Hero* hero = _hero.get();
    if (weaponSO && hero && !_pointBullets.empty())
        PoolBullet::BulletDeq(*weaponSO, _pointBullets[0], hero->transform().position());
    co_await platform::WaitSeconds(kShotRecovery);
    // Reached with or without a shot, so a missing gun does not leave the hit marked as under way.
    _attack = true;
}

void Operating::Describe(platform::Describer<Operating>& d) {
    d.Base<Enemy>();
    d.Field("_weaponSO", &Operating::_weaponSO)
        .Field("_pointBullets", &Operating::_pointBullets)
        .Field("_pointWeapon", &Operating::_pointWeapon);
}

}  // namespace game
