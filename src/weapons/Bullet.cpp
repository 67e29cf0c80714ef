/*
 * Flies an armed bullet to a fixed point and gives arrivals and hits the same ending. Target
 * stores the record, the spawn point and the aim; Update then moves the bullet each frame while
 * OnTriggerEnter deals the damage of a hit. Both finish in ActiveSelf, which hands the bullet to
 * the pool and asks the explosion manager for the effect. Target has to run before the first
 * Update, which treats a zero aim point as an arrival.
 */
#include "weapons/Bullet.h"

#include "enemies/Enemy.h"
#include "hero/Detection.h"
#include "hero/Hero.h"
#include "platform/io/Log.h"
#include "platform/scene/Describer.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "weapons/Explosion.h"
#include "weapons/ExplosionDetection.h"
#include "weapons/PoolBullet.h"

namespace game {

void Bullet::Update() {
    // Through the object, whose accessors inline here, rather than the component's calls.
    platform::SceneObject& o = object();
    platform::Transform& t = o.transform();
    const platform::Vec3 position = t.position();
    // The distance taken as MoveTowards takes it (target minus position), so the two share it.
    if (_targetV != platform::Vec3::Zero() && platform::Distance(_targetV, position) > kArrivalDistance) {
        if (!_hasFacing || _facing != _targetV) {
            t.LookAt(_targetV);
            _facing = _targetV;
            _hasFacing = true;
        }
        // World units this frame: speed 10 at a dt of 0.02 gives 2 * 10 * 0.02 = 0.4. MoveTowards
        // stops at the target, so a long frame can't overshoot.
        const float step = 2.0f * _weaponSO.speedBullet * o.world()->time().dt;
        t.SetPosition(platform::MoveTowards(position, _targetV, step));
        // The step that reaches the point also returns here; the explosion follows in the next
        // Update, when the distance is within the arrival limit.
        return;
    }
    ActiveSelf(_typeOfExplosion);
}

void Bullet::OnTriggerEnter(platform::Collider& other) {
    platform::SceneObject& hit = other.object();
    if (_isPlayer) {
        if (Enemy* enemy = hit.GetComponent<Enemy>()) {
            enemy->DoDamage(_weaponSO.damage);
            ActiveSelf(_typeOfExplosion);
        }
        if (ExplosionDetection* prop = hit.GetComponent<ExplosionDetection>()) {
            // Set before ActiveSelf, which leads to the fire or ice routine that reads the flag.
            Explosion::Bomb = true;
            ActiveSelf(prop->typeOfExplosion);
            prop->object().SetActive(false);
        }
    }
    if (!_isPlayer && hit.GetComponent<Detection>()) {
        // The hero's DoDamage gets a negative amount where the enemy's gets a positive one: damage
        // 10 is passed as -10.
        if (Hero* hero = Hero::Singleton.get()) hero->DoDamage(-_weaponSO.damage);
        ActiveSelf(_typeOfExplosion);
    }
}

void Bullet::Target(const WeaponSO& weaponSO, platform::Ref<platform::Transform> parent, platform::Vec3 target) {
    // Copy-assigned: the names are those of the copy's own record, so their storage is reused.
    _weaponSO = weaponSO;
    _parent = parent;
    // The fixed height also keeps an armed aim point from equalling the zero vector: a target of
    // (0, 0, 0) becomes (0, 2, 0) and is still flown to.
    _targetV = {target.x, kFlightHeight, target.z};
    _hasFacing = false;  // launched afresh from its spawn point
}

void Bullet::ActiveSelf(TypeOfExplosion typeOfExplosion) {
    PoolBullet::BulletEnq(_weaponSO, *this, _parent);
    const platform::Vec3 position = transform().position();
    switch (typeOfExplosion) {
        case TypeOfExplosion::Nothing:
        case TypeOfExplosion::Fire:
        case TypeOfExplosion::Ice:
            // Without a manager the bullet has still gone back to the pool; only the explosion is
            // left out.
            if (Explosion* explosion = Explosion::Singleton.get())
                explosion->ActiveExplosion(typeOfExplosion, position, _isEnemy);
            return;
    }
    // Reached only by a value outside the three kinds, such as a number cast to the enum.
    platform::log::Info("DefaultActiveSelfBullet");
}

void Bullet::Describe(platform::Describer<Bullet>& d) {
    d.Field("_typeOfExplosion", &Bullet::_typeOfExplosion)
        .Field("_isEnemy", &Bullet::_isEnemy)
        .Field("_isPlayer", &Bullet::_isPlayer)
        .Field("_weaponSO", &Bullet::_weaponSO)
        .Field("_parent", &Bullet::_parent)
        .Field("_targetV", &Bullet::_targetV);
}

}  // namespace game
