/*
 * Fires the hero's gun without player input and hands the hero over to a turret. CheckEnemy scans
 * around the hero at a set interval and fills `enemies`; Attack walks that list, with a wait
 * before each shot, and clears it at the end. `Hero::isAttack` links the two: Attack sets it for
 * the length of a volley, and a scan starts a volley only when it is off. Both Turret overloads
 * return early while the flamethrower burns, since HeroBoost then holds the scan through IsCheck.
 */
#include "hero/HeroTurret.h"

#include "enemies/Enemy.h"
#include "hero/Hero.h"
#include "hero/HeroBoost.h"
#include "hero/HeroTypeOfWeapon.h"
#include "platform/io/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "weapons/Explosion.h"
#include "weapons/PoolBullet.h"
#include "weapons/Turret.h"

namespace game {

platform::Ref<HeroTurret> HeroTurret::Singleton;

void HeroTurret::Awake() { Singleton = this; }

void HeroTurret::Start() {
    _hero = object().GetComponent<Hero>();
    StartRoutine(TurretActive());
}

platform::Routine HeroTurret::TurretActive() {
    co_await platform::WaitSeconds(kStartDelay);
    Turret();
}

void HeroTurret::Turret() {
    // The burning flamethrower keeps the weapon put away and the scan held; its end calls here.
    if (const HeroBoost* boosts = HeroBoost::Singleton.get(); boosts && boosts->isFlamethrower()) return;
    if (Hero* hero = _hero.get())
        if (HeroTypeOfWeapon* arms = hero->script.heroTypeOfWeapon.get())
            if (platform::SceneObject* model = arms->weapon.get()) model->SetActive(true);
    IsCheck(true);
}

void HeroTurret::Turret(game::Turret& turret) {
    if (const HeroBoost* boosts = HeroBoost::Singleton.get(); boosts && boosts->isFlamethrower()) return;
    Hero* hero = _hero.get();
    if (!hero) return;
    // The volley about to be stopped cannot reset this itself, and a flag left on would hold back
    // new volleys until a scan found nobody.
    hero->isAttack = false;
    IsCheck(false);
    // Hiding the hero stops every routine on it, the volley and the boosts' among them; the
    // volley's remaining targets stay in `enemies` for the next volley after the ride.
    object().SetActive(false);
    turret.SetEnabled(true);
    // Started on the turret, not on the hero, whose routines end when its object is hidden.
    turret.StartRoutine(turret.Joystick(hero, hero->script.floatingJoystick));
    transform().SetPosition(turret.transform().position());
    object().SetParent(&turret.object());
}

// Only the last handle is kept, so a scan has to be stopped before another is started. Stopping
// ends the scan alone; a volley under way goes on.
void HeroTurret::IsCheck(bool active) {
    if (active) {
        routineCheckEnemy = StartRoutine(CheckEnemy());
    } else if (routineCheckEnemy) {
        StopRoutine(routineCheckEnemy);
        routineCheckEnemy = {};
    }
}

platform::Routine HeroTurret::CheckEnemy() {
    for (;;) {
        Hero* hero = _hero.get();
        if (!hero) co_return;
        const Explosion* explosion = Explosion::Singleton.get();
        const uint32_t mask = explosion ? explosion->layerEnemy : 0u;
        world().physics().OverlapSphere(transform().position(), kSearchRadius, mask, _found);
        if (_found.empty()) {
            // Nobody in range drops the flag even if a volley is still waiting, so a later find
            // can start a second one over the same list.
            hero->isAttack = false;
        } else if (!hero->isAttack) {
            // A collider without an Enemy adds an empty entry, which Attack skips.
            for (platform::Collider* collider : _found) enemies.emplace_back(collider->object().GetComponent<Enemy>());
            if (object().activeInHierarchy()) StartRoutine(Attack());
        }
        co_await platform::WaitSeconds(hero->floatingValue.timerCheckEnemy);
    }
}

platform::Routine HeroTurret::Attack() {
    if (Hero* hero = _hero.get()) hero->isAttack = true;
    // By index and re-checked after every wait: a later scan may append to the list, and the
    // first volley to finish clears it.
    for (size_t i = 0; i < enemies.size(); ++i) {
        if (!enemies[i]) continue;
        Hero* hero = _hero.get();
        if (!hero) break;
        const TypeOfWeapon kind = hero->voidWeaponSO.typeOfWeapon;
        if (kind != TypeOfWeapon::Pistol && kind != TypeOfWeapon::Revolver && kind != TypeOfWeapon::Plasma) {
            platform::log::Info("DefaultHeroAttack");
            continue;
        }
        // The wait comes before the shot: with an interval of 0.5 s, three living targets are
        // fired at after 0.5, 1 and 1.5 s. A target lost during its wait costs that time without a
        // bullet.
        co_await platform::WaitSeconds(hero->voidWeaponSO.intervalAttack);
        hero = _hero.get();
        if (!hero || i >= enemies.size()) continue;
        Enemy* target = enemies[i].get();
        HeroTypeOfWeapon* arms = hero->script.heroTypeOfWeapon.get();
        if (!target || !arms || arms->pointBullet.empty() || !arms->pointBullet[0]) continue;  // given up
        const platform::Vec3 at = target->transform().position();
        PoolBullet::BulletDeq(hero->voidWeaponSO, arms->pointBullet[0], at);
        if (kind == TypeOfWeapon::Plasma) {
            if (arms->pointBullet.size() < 2 || !arms->pointBullet[1]) continue;
            PoolBullet::BulletDeq(hero->voidWeaponSO, arms->pointBullet[1], at);
        }
        // Reached only when the full set of bullets for this kind has gone out; a target given up
        // leaves the earlier value in place.
        enemy = target;
    }
    enemies.clear();
    if (Hero* hero = _hero.get()) hero->isAttack = false;
}

void HeroTurret::Describe(platform::Describer<HeroTurret>& d) {
    d.Field("_hero", &HeroTurret::_hero).Field("enemies", &HeroTurret::enemies).Field("enemy", &HeroTurret::enemy);
    d.Operation("IsCheck", &HeroTurret::IsCheck);
}

}  // namespace game
