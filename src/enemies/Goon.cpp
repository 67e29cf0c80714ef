#include "enemies/Goon.h"

#include <memory>

#include "hero/Hero.h"
#include "platform/io/Log.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "weapons/PoolBullet.h"

namespace game {

namespace {
constexpr size_t kMuzzles = 2;
}  // namespace

void Goon::Start() {
    Enemy::Start();
    StartRoutine(RaketaAttack());
}

platform::Routine Goon::RaketaAttack() {
    // Kept for the routine's life: a later write of _weaponSO must not free the record it fires.
    const std::shared_ptr<const WeaponSO> record = _weaponSO.value;
    const WeaponSO* weaponSO = record.get();
    const platform::SceneObject* model = weaponSO ? weaponSO->weapon.get() : nullptr;
    platform::Transform* mount = _pointWeapon.get();
    if (!model || !mount) {
        platform::log::Error("Goon {}: no rocket weapon or no weapon mount; it fights by hand only", object().name());
        co_return;
    }
    platform::SceneObject& copy = world().Instantiate(*model, &mount->object());
    for (size_t i = 0; i < kMuzzles; ++i)
        if (platform::SceneObject* muzzle = copy.GetChild(static_cast<int>(i))) _pointBullets.push_back(&muzzle->transform());
    // A model with fewer than two muzzles is an authoring error: said once here, not at every shot.
    if (_pointBullets.size() < kMuzzles) {
        platform::log::Error("Goon {}: the rocket model {} has fewer than two muzzles", object().name(),
                             weaponSO->weapon.name);
        co_return;
    }
    PoolBullet::BulletInstan(*weaponSO, _pointBullets);
    const float interval = weaponSO->intervalAttack;
    co_await platform::WaitSeconds(interval);
    while (true) {
        for (size_t i = 0; i < kMuzzles; ++i) {
            // The list can be shortened or emptied between shots (the console writes it): a
            // muzzle that is no longer there fires nothing, and the cadence goes on.
            Hero* hero = _hero.get();
            if (hero && i < _pointBullets.size())
                PoolBullet::BulletDeq(*weaponSO, _pointBullets[i], hero->transform().position());
            co_await platform::WaitSeconds(interval);
        }
    }
}

void Goon::Describe(platform::Describer<Goon>& d) {
    d.Base<Enemy>();
    d.Field("_weaponSO", &Goon::_weaponSO)
        .Field("_pointBullets", &Goon::_pointBullets)
        .Field("_pointWeapon", &Goon::_pointWeapon);
}

}  // namespace game
