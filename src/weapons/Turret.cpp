/*
 * Runs one ride from boarding to the end of the cool-down. Joystick is the main timeline: it
 * starts the virtual Attack as a second routine, and the two share `_isAttack`, which the base
 * Attack sets and Joystick clears to end the firing loop. While that flag is set, Update steers
 * the turret from the stick. The small helpers are building blocks for the kinds' Attack routines
 * and skip their effect when a reference or singleton is absent.
 */
#include "weapons/Turret.h"

#include "hero/CameraMove.h"
#include "hero/FloatingJoystick.h"
#include "hero/Hero.h"
#include "hero/HeroBoost.h"
#include "hero/HeroTurret.h"
#include "platform/io/Random.h"
#include "platform/media/Haptics.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"
#include "round/UIManager.h"
#include "weapons/Explosion.h"
#include "weapons/PoolBullet.h"

namespace game {

namespace {

bool FlamethrowerBurns() {
    const HeroBoost* boosts = HeroBoost::Singleton.get();
    return boosts && boosts->isFlamethrower();
}

}  // namespace

void Turret::Start() {
    InstantiateBullet();
    _capsuleCollider = object().GetComponent<platform::Collider>();
    world().haptics().Initialise();
}

// Fire reads the shared record, while the kinds take their intervals from `_voidWeaponSO`; without
// a record neither the bullets nor the copy are set up.
void Turret::InstantiateBullet() {
    const WeaponSO* record = _weaponSO.get();
    if (!record) return;
    PoolBullet::BulletInstan(*record, _pointBullet);
    _voidWeaponSO = *record;
}

platform::Routine Turret::Joystick(platform::Ref<Hero> hero, platform::Ref<FloatingJoystick> floatingJoystick) {
    if (FlamethrowerBurns()) co_return;
    _hero = hero;
    _floatingJoystick = floatingJoystick;
    if (UIManager* ui = UIManager::Singleton.get()) ui->heroMove = false;
    const platform::Vec3 at = transform().position();
    if (Explosion* explosion = Explosion::Singleton.get()) explosion->Bubble(at + platform::Vec3(0, kBubbleHeight, 0));
    co_await platform::WaitSeconds(kBoardSeconds);

    // Runs beside this routine. With `_timerAttack` at 10, firing begins 1.2 seconds from here and
    // the flag falls at 11.2, so the delay before the first shot does not eat into the 10 seconds.
    StartRoutine(Attack());
    co_await platform::WaitSeconds(_timerAttack);
    co_await platform::WaitSeconds(kGetOffSeconds);

    _isAttack = false;
    // Both offsets below can come out 0, which puts the rider at the turret's own position; the
    // volume goes off first so that reappearing there does not touch it.
    if (platform::Collider* volume = _capsuleCollider.get()) volume->SetEnabled(false);
    if (Hero* rider = _hero.get()) {
        platform::SceneObject& riderObject = rider->object();
        riderObject.SetParent(nullptr);
        platform::Random& random = world().random();
        const float a = static_cast<float>(random.Range(kGetOffMin, kGetOffMaxExclusive));
        const float b = static_cast<float>(random.Range(kGetOffMin, kGetOffMaxExclusive));
        riderObject.transform().SetPosition(transform().position() + platform::Vec3(a, 0, b));
        riderObject.SetActive(true);
        if (HeroTurret* turret = rider->script.heroTurret.get()) turret->Turret();
    }
    // With `_timerAttack` at 10 this waits 150 seconds; the volume comes back last, so boarding
    // stays shut throughout.
    co_await platform::WaitSeconds(kCoolDownFactor * _timerAttack);

    if (platform::SceneObject* shown = _activeObject.get()) shown->SetActive(true);
    if (!_smoke.empty())
        if (platform::ParticleEffect* smoke = _smoke[0].get()) smoke->Stop();
    if (platform::Collider* volume = _capsuleCollider.get()) volume->SetEnabled(true);
}

platform::Routine Turret::Attack() {
    // The kinds test this flag only after kFirstShotSeconds, by which time this routine has set
    // it; a kind that did not start the base routine would find it false and skip its firing loop.
    _isAttack = true;
    if (CameraMove* rig = CameraMove::Singleton.get())
        rig->TurretActive(true, _typeOfTurret == TypeOfTurret::Tank ? CameraMove::kNoViewpoint
                                                                     : static_cast<int>(_typeOfTurret));
    if (UIManager::Vibration) world().haptics().Vibrate(kVibrationMs);
    co_await platform::NextFrame();
}

void Turret::Update() {
    if (_isAttack) Control();
}

void Turret::Control() {
    FloatingJoystick* stick = _floatingJoystick.get();
    const float h = stick ? stick->horizont() : 0.0f;
    const float v = stick ? stick->vertic() : 0.0f;
    _rotateV = platform::Vec3(-v, 0, h);
    // A centred or missing stick keeps the last heading, because a zero vector gives no direction
    // to look along. Otherwise h = 1 alone looks along +z and v = 1 alone along -x.
    if (_rotateV.SqrLength() == 0) return;
    if (platform::Transform* part = _childRot.get()) part->SetLocalRotation(platform::Quat::LookRotation(_rotateV));
}

void Turret::Yoyo(float distance, float duration) {
    if (platform::Transform* part = _childPos.get())
        world().tweens().PunchPosition(part->object(), platform::Vec3(0, 0, distance), duration, 1, 1);
}

void Turret::Fire(size_t i) {
    const WeaponSO* record = _weaponSO.get();
    if (!record || i >= _pointBullet.size() || !_pointBullet[i] || !_pointTarget) return;
    PoolBullet::BulletDeq(*record, _pointBullet[i], _pointTarget->position());
}

void Turret::PlayBoom(size_t i) {
    if (i < _boom.size())
        if (platform::ParticleEffect* boom = _boom[i].get()) boom->Play();
}

void Turret::Shake(float duration, float strenght, int vibrato) {
    if (CameraMove* rig = CameraMove::Singleton.get()) rig->ExplosionShake(duration, strenght, vibrato);
}

// Joystick undoes both steps when the cool-down ends.
void Turret::HideAndSmoke() {
    if (platform::SceneObject* shown = _activeObject.get()) shown->SetActive(false);
    if (!_smoke.empty())
        if (platform::ParticleEffect* smoke = _smoke[0].get()) smoke->Play();
}

void Turret::EndBoosts() {
    if (HeroBoost* boosts = HeroBoost::Singleton.get()) boosts->IsActiveBoost();
}

void Turret::CameraRotate() {
    if (CameraMove* rig = CameraMove::Singleton.get()) rig->Rotate();
}

// The kinds pass the same number here that the base Attack gave when it switched the camera on:
// kNoViewpoint for the tank, the turret type for the others.
void Turret::CameraOff(int numberCamera) {
    if (CameraMove* rig = CameraMove::Singleton.get()) rig->TurretActive(false, numberCamera);
}

// Each kind's Describe pulls these in through d.Base<Turret>(), so a field added here reaches all
// four.
void Turret::Describe(platform::Describer<Turret>& d) {
    d.Field("_typeOfTurret", &Turret::_typeOfTurret)
        .Field("_weaponSO", &Turret::_weaponSO)
        .Field("_voidWeaponSO", &Turret::_voidWeaponSO)
        .Field("_pointBullet", &Turret::_pointBullet)
        .Field("_pointTarget", &Turret::_pointTarget)
        .Field("_childRot", &Turret::_childRot)
        .Field("_childPos", &Turret::_childPos)
        .Field("_smoke", &Turret::_smoke)
        .Field("_boom", &Turret::_boom)
        .Field("_activeObject", &Turret::_activeObject)
        .Field("_timerAttack", &Turret::_timerAttack)
        .Field("_id", &Turret::_id)
        .Field("_hero", &Turret::_hero)
        .Field("_floatingJoystick", &Turret::_floatingJoystick)
        .Field("_capsuleCollider", &Turret::_capsuleCollider)
        .Field("_rotateV", &Turret::_rotateV)
        .Field("_isAttack", &Turret::_isAttack);
}

}  // namespace game
