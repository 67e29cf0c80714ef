/*
 * Carries out what a pickup gives the hero. Ult and Heal act once, while Immortal and Flamethrower
 * store the seconds left and start routines that count them down. Burn and Flame run side by side:
 * Burn owns the countdown, the flame object and the put-away weapon, and Flame deals damage for as
 * long as `_isFlamethrower` is set. IsActiveBoost resets the state directly instead of leaving it
 * to the routines, and writes back the weapon values last given to SetDamage, so SetDamage has to
 * come first.
 */
#include "hero/HeroBoost.h"

#include "enemies/Enemy.h"
#include "hero/CameraMove.h"
#include "hero/Hero.h"
#include "hero/HeroTurret.h"
#include "hero/HeroTypeOfWeapon.h"
#include "platform/io/Store.h"
#include "platform/media/Feedback.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"
#include "weapons/Explosion.h"

namespace game {

platform::Ref<HeroBoost> HeroBoost::Singleton;

namespace {

void Play(const platform::Ref<platform::ParticleEffect>& effect) {
    if (platform::ParticleEffect* e = effect.get()) e->Play();
}

constexpr float kGiftAboveMetres = 2.4f;  // over the hero's head, where what a pickup gave shows

// A pickup's amount over the hero ("+30"); the shield and the flame show as their own objects.
void ShowGift(const platform::Component& boosts, float amount) {
    platform::World& world = boosts.world();
    world.feedback().ShowValue(boosts.transform().position() + platform::Vec3{0, kGiftAboveMetres, 0}, amount,
                               platform::Feedback::Tone::Gain, "+");
}

}  // namespace

void HeroBoost::Awake() { Singleton = this; }

void HeroBoost::Start() {
    _hero = object().GetComponent<Hero>();
    _cameraMove = CameraMove::Singleton;
}

void HeroBoost::Ult(float amount) {
    if (UIManager* ui = UIManager::Singleton.get()) ui->AddUltBar(amount);
    Play(_takeUltEffect);
    ShowGift(*this, amount);
}

// The number shown is the amount offered, not the health gained: at 80 of 100 health a pickup of
// 30 shows "+30" while the health stops at 100.
void HeroBoost::Heal(float amount) {
    if (Hero* hero = _hero.get()) hero->Health(amount);
    Play(_healEffect);
    ShowGift(*this, amount);
}

void HeroBoost::Immortal(float timer) {
    _timerImmortal = timer;
    Play(_takeShieldEffect);
    Hero* hero = _hero.get();
    // An immortal hero already has a shield routine counting `_timerImmortal` down.
    if (hero && !hero->immortal) StartRoutine(Shield());
}

platform::Routine HeroBoost::Shield() {
    if (Hero* hero = _hero.get()) hero->immortal = true;
    if (platform::ParticleEffect* e = _immortalEffect.get()) e->Play();
    // Tested before each whole step, so a part second counts as a full one: 2.5 goes to 1.5, 0.5
    // and -0.5, three waits. A timer set to 0 from outside ends the loop once the current wait is
    // over.
    while (_timerImmortal > 0) {
        co_await platform::WaitSeconds(kCountdownStepSeconds);
        _timerImmortal -= kCountdownStepSeconds;
    }
    if (Hero* hero = _hero.get()) hero->immortal = false;
    if (platform::ParticleEffect* e = _immortalEffect.get()) e->Stop();
}

void HeroBoost::Flamethrower(float timer) {
    _timerFlamethrower = timer;
    // A second Burn would take its own steps off the same timer and run it down twice as fast, so
    // only the seconds are refilled.
    if (_isFlamethrower) return;
    // The burn routine first: it lights the flame, so the flame's first tick burns at once.
    StartRoutine(Burn());
    StartRoutine(Flame());
}

platform::Routine HeroBoost::Burn() {
    _isFlamethrower = true;
    if (platform::SceneObject* flame = ShownFlamethrower()) flame->SetActive(true);
    if (CameraMove* rig = _cameraMove.get()) rig->TurretActive(true, CameraMove::kNoViewpoint);
    Hero* hero = _hero.get();
    if (hero)
        if (HeroTurret* turret = hero->script.heroTurret.get()) turret->IsCheck(false);
    ShowWeapon(false);
    while (_timerFlamethrower > 0) {
        co_await platform::WaitSeconds(kCountdownStepSeconds);
        _timerFlamethrower -= kCountdownStepSeconds;
    }
    if (platform::SceneObject* flame = ShownFlamethrower()) flame->SetActive(false);
    // Clearing the flag also ends Flame, which tests it before each tick.
    _isFlamethrower = false;
    if (CameraMove* rig = _cameraMove.get()) rig->TurretActive(false, CameraMove::kNoViewpoint);
    ShowWeapon(true);
    hero = _hero.get();
    if (hero)
        if (HeroTurret* turret = hero->script.heroTurret.get()) turret->IsCheck(true);
    IsActiveBoost();
}

platform::Routine HeroBoost::Flame() {
    while (_isFlamethrower) {
        const UIManager* ui = UIManager::Singleton.get();
        // The wait below runs whether or not this tick burns, so flame time is used up while
        // `heroMove` is off. An enemy with one collider in reach takes 7 every 0.5 s, 14 a second.
        if (ui && ui->heroMove) {
            const Explosion* explosion = Explosion::Singleton.get();
            const uint32_t mask = explosion ? explosion->layerEnemy : 0u;
            world().physics().OverlapSphere(transform().position(), kFlameRadius, mask, _found);
            // Damage only marks a kill; the dead are destroyed at the end of the frame, so the
            // buffer's colliders stay valid through the loop.
            for (platform::Collider* collider : _found)
                if (Enemy* enemy = collider->object().GetComponent<Enemy>()) enemy->DoDamage(kFlameDamage);
        }
        co_await platform::WaitSeconds(kFlameTickSeconds);
    }
}

void HeroBoost::SetDamage(float damage, float intervalattack) {
    _damage = damage;
    _intervalAttack = intervalattack;
}

void HeroBoost::IsActiveBoost() {
    if (platform::SceneObject* flame = ShownFlamethrower()) flame->SetActive(false);
    _timerImmortal = 0;
    // Cleared here too, because a Shield stopped along with the hero's object never reaches its
    // own last lines. Left true, the flag would keep harm off and stop Immortal from starting a
    // new countdown.
    if (Hero* hero = _hero.get()) hero->immortal = false;
    if (platform::ParticleEffect* e = _immortalEffect.get()) e->Stop();
    // The same goes for a stopped Burn: left true, this flag would make Flamethrower return before
    // starting its routines and both HeroTurret::Turret overloads return early.
    _isFlamethrower = false;
    if (Hero* hero = _hero.get()) {
        // HeroTurret::Attack waits `intervalAttack` before a shot and passes this record to the
        // bullets. Both stored values are 0 until SetDamage has run.
        hero->voidWeaponSO.damage = _damage;
        hero->voidWeaponSO.intervalAttack = _intervalAttack;
    }
    if (CameraMove* rig = _cameraMove.get()) rig->TurretActive(false, CameraMove::kNoViewpoint);
    ShowWeapon(true);
}

// The index is read from the store at each call and checked against the list: with three
// flamethrowers, 3 or -1 gives null and the callers skip the flame object.
platform::SceneObject* HeroBoost::ShownFlamethrower() const {
    const int curHero = world().store().GetInt("curHero", 0);
    if (curHero < 0 || curHero >= static_cast<int>(_flamethrower.size())) return nullptr;
    return _flamethrower[static_cast<size_t>(curHero)].get();
}

void HeroBoost::ShowWeapon(bool shown) const {
    const Hero* hero = _hero.get();
    if (!hero) return;
    if (const HeroTypeOfWeapon* arms = hero->script.heroTypeOfWeapon.get())
        if (platform::SceneObject* model = arms->weapon.get()) model->SetActive(shown);
}

void HeroBoost::Describe(platform::Describer<HeroBoost>& d) {
    d.Field("_takeUltEffect", &HeroBoost::_takeUltEffect)
        .Field("_takeShieldEffect", &HeroBoost::_takeShieldEffect)
        .Field("_healEffect", &HeroBoost::_healEffect)
        .Field("_immortalEffect", &HeroBoost::_immortalEffect)
        .Field("_flamethrower", &HeroBoost::_flamethrower)
        .Field("_hero", &HeroBoost::_hero)
        .Field("_cameraMove", &HeroBoost::_cameraMove)
        .Field("_timerFlamethrower", &HeroBoost::_timerFlamethrower)
        .Field("_timerImmortal", &HeroBoost::_timerImmortal)
        .Field("_damage", &HeroBoost::_damage)
        .Field("_intervalAttack", &HeroBoost::_intervalAttack)
        .Field("_isFlamethrower", &HeroBoost::_isFlamethrower);
    // The setter changes the flag alone: false lets Flame end at its next test while Burn counts
    // on, and true starts no routine.
    d.Property<bool>(
        "isFlamethrower", [](const HeroBoost& b) { return b.isFlamethrower(); },
        [](HeroBoost& b, bool v) { b._isFlamethrower = v; });
    d.Operation("Ult", &HeroBoost::Ult)
        .Operation("Heal", &HeroBoost::Heal)
        .Operation("Immortal", &HeroBoost::Immortal)
        .Operation("Flamethrower", &HeroBoost::Flamethrower)
        .Operation("IsActiveBoost", &HeroBoost::IsActiveBoost);
}

}  // namespace game
