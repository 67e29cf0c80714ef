/*
 * Runs the hero: Awake shows the chosen model and applies the stored level, Start links the
 * sibling components, and Update turns stick input into movement, facing and animation. Facing
 * follows the movement, or the target held by HeroTurret while isAttack is set, and is carried in
 * _direct between frames. Health and DoDamage share _healthValue and keep the bar in step with it.
 * The ultimate is a timed routine that freezes the hero through a hold count, so that overlapping
 * ultimates and hiding the hero both give the speed back.
 */
#include "hero/Hero.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/CheckedMath.h"
#include "enemies/Enemy.h"
#include "hero/CameraMove.h"
#include "hero/Detection.h"
#include "hero/FloatingJoystick.h"
#include "hero/HeroBoost.h"
#include "hero/HeroTurret.h"
#include "hero/HeroTypeOfWeapon.h"
#include "platform/io/Store.h"
#include "platform/media/Feedback.h"
#include "platform/media/Haptics.h"
#include "platform/media/SoundSource.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ListCodecs.h"
#include "platform/scene/MathCodecs.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "round/UIManager.h"
#include "weapons/Explosion.h"

namespace game {

using platform::Quat;
using platform::Vec3;

platform::Ref<Hero> Hero::Singleton;
ActionList Hero::DeadHero;

namespace {

// "Animation" values of the hero's controller.
constexpr int kAnimationVolley = 1;
constexpr int kAnimationRun = 2;
constexpr int kAnimationIdle = 10;

// The hero models are the first three children, but not in "curHero" order.
constexpr std::array<int, 3> kModelChildOfHero{0, 2, 1};

// Limit per call, about 115 degrees. As Control calls once a frame, a full reversal takes two
// frames and smaller turns one.
constexpr float kMaxTurnRadians = 2.0f;

// The ultimate blast.
constexpr float kUltimateChargeSeconds = 0.3f;
constexpr float kUltimateBuildSeconds = 0.25f;
constexpr float kUltimateHoldSeconds = 1.0f;
constexpr float kUltimateRadius = 20.0f;  // world units around the hero
constexpr float kUltimateForce = 400.0f;
constexpr float kUltimateDamage = 1.0f;
constexpr int kUltimateVibrationMs = 200;
constexpr float kMaxLengthChange = 1.0f;

// Turns `current` towards `target` by at most `maxRadians` and moves its length towards the
// target's by at most `maxLengthChange`; a zero vector on either side moves in a straight line.
Vec3 RotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxLengthChange) {
    const float lc = current.Length(), lt = target.Length();
    // A vector of almost no length has no direction, and dividing by its length would spoil the
    // result.
    if (lc < 1e-6f || lt < 1e-6f) return platform::MoveTowards(current, target, maxLengthChange);
    const Vec3 a = current / lc, b = target / lt;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives no
    // number.
    const float angle = std::acos(std::clamp(a.Dot(b), -1.0f, 1.0f));
    Vec3 direction = b;
    if (angle > maxRadians) {
        Vec3 axis = a.Cross(b);
        if (axis.SqrLength() < 1e-12f) {  // opposite: turn about the vertical
            // A vector that itself points up or down cannot be turned about the vertical, so the
            // sideways axis is used for it.
            axis = std::fabs(a.y) > 0.99f ? Vec3::Right() : Vec3::Up();
        }
        direction = Quat::AngleAxis(maxRadians * platform::kRadToDeg, axis) * a;
    }
    // Length and direction change independently: from length 1 towards length 3 with a limit of 1
    // the result has length 2.
    return direction * (lc + std::clamp(lt - lc, -maxLengthChange, maxLengthChange));
}

// The health bar's number ("173 / 200", in a Text under the bar) and its pulse when low.
void ShowHealth(platform::Bar* bar, float health, float full, platform::Feedback& feel) {
    if (!bar) return;
    if (platform::Text* number = bar->object().GetComponentInChildren<platform::Text>()) {
        char text[40];
        // Rounded up, so a hero with 0.4 health left reads 1 and not 0; health below zero reads 0.
        std::snprintf(text, sizeof text, "%.0f / %.0f", static_cast<double>(std::ceil(std::max(0.0f, health))),
                      static_cast<double>(std::ceil(full)));
        number->text = text;
    }
    // Object id 0 stands for no bar and ends the pulse. With a fraction of 0.25 and 200 full
    // health, it pulses from 50 downwards.
    feel.SetLowMeter(health <= full * feel.style().low.fraction ? bar->object().id() : 0);
}

}  // namespace

void Hero::Awake() {
    Singleton = this;
    platform::Store& store = world().store();
    _curHero = store.GetInt("curHero", 0);
    // A stored number outside the list turns no model on, and ShownAnimator checks the range again
    // for itself. Hero 1 shows child 2, hero 2 shows child 1.
    if (_curHero >= 0 && _curHero < static_cast<int>(kModelChildOfHero.size()))
        if (platform::SceneObject* model = object().GetChild(kModelChildOfHero[static_cast<size_t>(_curHero)]))
            model->SetActive(true);
    // Has to happen before Start, which fills the health from floatingValue. A stored level of 3
    // passes 150.
    floatingValue.buffHealth(static_cast<float>(store.GetInt("HeroLevel", 0)) * 50.0f);
}

void Hero::Start() {
    script.heroBoost = object().GetComponent<HeroBoost>();
    script.heroTurret = object().GetComponent<HeroTurret>();
    script.heroTypeOfWeapon = object().GetComponent<HeroTypeOfWeapon>();
    // The camera sets its Singleton in Awake, so it can be taken here. floatingJoystick and
    // detection are not looked up; they come from the described fields.
    script.cameraMove = CameraMove::Singleton;
    script.uiManager = UIManager::Singleton;
    _component.characterController = object().GetComponent<platform::CharacterController>();
    world().haptics().Initialise();
    _isControl = true;
    _healthValue = floatingValue.health();
    ShowHealth(_amountHPBar.get(), _healthValue, floatingValue.health(), world().feedback());
}

void Hero::Update() {
    if (_isControl) Control();
}

void Hero::OnDisable() {
    // Hidden in a turret: the idle value is not sent again when the hero comes back.
    _numberAnimation = kAnimationIdle;
    // Hiding stops an ultimate before it gives the speed back; the hero would come back unable
    // to move for the rest of the level.
    if (_ultimatesHolding > 0) {
        // With the count at zero, a later ReleaseFromUltimate returns at once and cannot write the
        // speed a second time.
        _ultimatesHolding = 0;
        floatingValue.speedMove = _speedMoveBeforeUltimate;
    }
}

void Hero::Control() {
    FloatingJoystick* stick = script.floatingJoystick.get();
    const float h = stick ? stick->horizont() : 0.0f;
    const float v = stick ? stick->vertic() : 0.0f;
    // The stick is mapped to the camera's view of the field: up runs towards negative x, right
    // towards positive z.
    _moveV = Vec3(-v, _moveV.y, h);

    platform::Transform& self = transform();
    platform::Transform* mount = ShownWeaponMount();
    Vec3 target;
    UIManager* ui = script.uiManager.get();

    // Squared length, so input shorter than 0.00001 counts as standing still.
    if (_moveV.SqrLength() >= 1e-10f) {
        if (!isAttack) {
            _direct = RotateTowards(self.forward(), _moveV, kMaxTurnRadians, kMaxLengthChange);
        } else if (TargetPosition(target)) {
            _direct = target - self.position();
            if (mount) mount->SetRotation(Quat::LookRotation(_direct));
        }
        if (platform::CharacterController* cc = _component.characterController.get())
            cc->SimpleMove(_moveV * floatingValue.speedMove * 10.0f);
        // Puts the hero back on height 0, whatever the controller's move did to y.
        const Vec3 p = self.position();
        self.SetPosition({p.x, 0.0f, p.z});
        if (mount) mount->SetRotation(Quat::LookRotation(_direct));
        SetAnimation(kAnimationRun);
        if (ui) ui->heroMove = true;
    } else {
        if (!isAttack) {
            SetAnimation(kAnimationIdle);
            // Set in local space, so the resting weapon turns with the body rather than pointing
            // at a fixed world direction.
            if (mount) mount->SetLocalEulerAngles({-93.0f, 0.0f, 0.0f});
        } else if (TargetPosition(target)) {
            _direct = target - self.position();
            if (mount) mount->SetRotation(Quat::LookRotation(_direct));
            SetAnimation(kAnimationVolley);
        }
        if (ui) ui->heroMove = false;
    }
    // Applied in both branches, so a hero who stops keeps the last facing.
    self.SetRotation(Quat::LookRotation(_direct));
}

void Hero::SetAnimation(int value) {
    // The controller is told only of changes. The number is remembered even when there is no
    // animator to tell.
    if (_numberAnimation == value) return;
    if (platform::Animator* animator = ShownAnimator()) animator->SetInteger("Animation", value);
    _numberAnimation = value;
}

platform::Animator* Hero::ShownAnimator() const {
    if (_curHero < 0 || _curHero >= static_cast<int>(_component.animator.size())) return nullptr;
    return _component.animator[static_cast<size_t>(_curHero)].get();
}

platform::Transform* Hero::ShownWeaponMount() const {
    // Has a range check of its own, since pointWeapon may be shorter than the list of animators.
    if (_curHero < 0 || _curHero >= static_cast<int>(pointWeapon.size())) return nullptr;
    return pointWeapon[static_cast<size_t>(_curHero)].get();
}

bool Hero::TargetPosition(Vec3& out) const {
    const HeroTurret* turret = script.heroTurret.get();
    const Enemy* target = turret ? turret->enemy.get() : nullptr;
    // Leaves out untouched, so callers may read it only after a true result.
    if (!target) return false;
    out = target->transform().position();
    return true;
}

void Hero::Ultimate() { StartRoutine(UltimateRoutine()); }

void Hero::HoldForUltimate() {
    // Only the first hold saves the speed. With speed 5, a second overlapping ultimate would
    // otherwise save the 0 set by the first, and the hero would stay frozen.
    if (_ultimatesHolding++ == 0) _speedMoveBeforeUltimate = floatingValue.speedMove;
    floatingValue.speedMove = 0;
}

void Hero::ReleaseFromUltimate() {
    // Returns when nothing is held, as after OnDisable, or while another ultimate still holds; the
    // last release restores the speed.
    if (_ultimatesHolding == 0 || --_ultimatesHolding > 0) return;
    floatingValue.speedMove = _speedMoveBeforeUltimate;
}

platform::Routine Hero::UltimateRoutine() {
    // Refused outside play or while the hero is hidden. The steps then run at 0.3 s (freeze and
    // wide view), 0.55 s (blast) and 1.55 s (release).
    if (!UIManager::PlayGame || !object().activeInHierarchy()) co_return;
    if (!_boom.empty())
        if (platform::ParticleEffect* charge = _boom[0].get()) charge->Play();
    // The hero can still walk during the charge; the freeze comes after this wait.
    co_await platform::WaitSeconds(kUltimateChargeSeconds);

    if (CameraMove* rig = script.cameraMove.get()) rig->TurretActive(true, CameraMove::kNoViewpoint);
    if (platform::Animator* animator = ShownAnimator()) animator->SetTrigger("Ultimate");
    HoldForUltimate();
    if (CameraMove* rig = script.cameraMove.get()) rig->ExplosionShake(0.1f, 0.3f, 1);
    co_await platform::WaitSeconds(kUltimateBuildSeconds);

    if (CameraMove* rig = script.cameraMove.get()) rig->ExplosionShake(0.2f, 10, 10);
    if (_boom.size() > 1)
        if (platform::ParticleEffect* blast = _boom[1].get()) blast->Play();
    Explosion* explosion = Explosion::Singleton.get();
    // Without an Explosion in the scene both masks are empty, and the ultimate keeps its effects
    // and its timing.
    const uint32_t enemyMask = explosion ? explosion->layerEnemy : 0u;
    const uint32_t itemMask = explosion ? explosion->layerItem : 0u;
    const Vec3 centre = transform().position();
    platform::PhysicsWorld& physics = world().physics();

    // Kept across the hold as weak handles: a burnt enemy is destroyed meanwhile.
    std::vector<platform::Ref<platform::Collider>> blasted;
    // _found is a member reused for the items below, so the enemies are copied into blasted before
    // that.
    physics.OverlapSphere(centre, kUltimateRadius, enemyMask, _found);
    blasted.reserve(_found.size());
    for (platform::Collider* collider : _found) blasted.emplace_back(collider);
    for (const platform::Ref<platform::Collider>& ref : blasted) {
        // Checked on each step, because burning or damaging one enemy may already have removed
        // another.
        platform::Collider* collider = ref.get();
        if (!collider) continue;
        platform::SceneObject& o = collider->object();
        Enemy* enemy = o.GetComponent<Enemy>();
        platform::Rigidbody* body = o.GetComponent<platform::Rigidbody>();
        if (!enemy || !body) continue;
        body->useGravity = true;
        // A kinematic body does not react to forces, so this must come before AddExplosionForce.
        body->isKinematic = false;
        body->AddExplosionForce(kUltimateForce, centre, kUltimateRadius);
        enemy->Fire();
        enemy->DoDamage(kUltimateDamage);
    }
    if (explosion)
        if (platform::SoundSource* boom = explosion->boom.get()) boom->Play();
    if (UIManager::Vibration) world().haptics().Vibrate(kUltimateVibrationMs);
    // Items are only pushed; their gravity and kinematic settings are not touched, so nothing has
    // to be undone for them.
    physics.OverlapSphere(centre, kUltimateRadius, itemMask, _found);
    for (platform::Collider* collider : _found)
        if (auto* body = collider->object().GetComponent<platform::Rigidbody>())
            body->AddExplosionForce(kUltimateForce, centre, kUltimateRadius);
    co_await platform::WaitSeconds(kUltimateHoldSeconds);

    ReleaseFromUltimate();
    if (CameraMove* rig = script.cameraMove.get()) rig->TurretActive(false, CameraMove::kNoViewpoint);
    // Blasted bodies that still exist stop obeying physics again, which hands their movement back
    // to the enemies' own code.
    for (const platform::Ref<platform::Collider>& ref : blasted) {
        platform::Collider* collider = ref.get();
        if (!collider) continue;
        if (auto* body = collider->object().GetComponent<platform::Rigidbody>()) {
            body->useGravity = false;
            body->isKinematic = true;
        }
    }
}

void Hero::Health(float amount) {
    // While hidden in a turret the hero can be neither hurt nor healed.
    if (!object().activeInHierarchy()) return;
    if (amount > 0) {
        // Healing stops at full: 180 plus 50 with a full value of 200 gives 200. It also works
        // while immortal, which blocks only the other branch.
        _healthValue = std::min(CheckedMath::Sum(_healthValue, amount), floatingValue.health());
    } else if (!immortal) {
        _healthValue = CheckedMath::Sum(_healthValue, amount);
        // An amount of 0 changes nothing and gives no hurt feedback, but still redraws the bar.
        if (amount < 0) {
            // The hurt: the vignette and the camera's kick (the rig reads it), and a buzz.
            platform::Feedback& feel = world().feedback();
            feel.Hurt();
            if (UIManager::Vibration) world().haptics().Vibrate(feel.style().hurt.vibrationMs);
        }
    }
    if (platform::Bar* bar = _amountHPBar.get()) bar->SetFill(_healthValue / floatingValue.health());
    ShowHealth(_amountHPBar.get(), _healthValue, floatingValue.health(), world().feedback());
}

// Damage is a negative amount, passed straight on to Health. The check looks at the health before
// the hit: with 10 left, -15 leaves -5, and the death animation and DeadHero follow on the next
// call.
void Hero::DoDamage(float damage) {
    if (!UIManager::PlayGame) return;
    if (_healthValue > 0) {
        Health(damage);
        return;
    }
    _isControl = false;
    if (platform::Animator* animator = ShownAnimator()) animator->SetTrigger("Death");
    DeadHero.Invoke();
}

// Off skips Control as a whole, so facing, animation and heroMove stay as they were, not just the
// position.
void Hero::ActiveControl(bool active) { _isControl = active; }

void Hero::BuffAttribute() {
    // Raises the limits and bonuses but not _healthValue; the larger full value reaches the bar at
    // the next Health call. The 50 matches the step per stored hero level in Awake.
    floatingValue.buffDamage += 1.0f;
    floatingValue.buffSpeedAttack += 0.01f;
    floatingValue.buffHealth(50.0f);
}

void Hero::Components::Describe(platform::Describer<Components>& d) {
    d.Field("animator", &Components::animator).Field("characterController", &Components::characterController);
}

void Hero::Scripts::Describe(platform::Describer<Scripts>& d) {
    d.Field("floatingJoystick", &Scripts::floatingJoystick)
        .Field("detection", &Scripts::detection)
        .Field("heroBoost", &Scripts::heroBoost)
        .Field("heroTurret", &Scripts::heroTurret)
        .Field("heroTypeOfWeapon", &Scripts::heroTypeOfWeapon)
        .Field("cameraMove", &Scripts::cameraMove)
        .Field("uiManager", &Scripts::uiManager);
}

void Hero::FloatingValue::Describe(platform::Describer<FloatingValue>& d) {
    // Health divides by the full health to fill the bar, so the base value must be above zero. A
    // speed of 0 is allowed, since the ultimate sets it.
    d.Field("_health", &FloatingValue::_health).Positive()
        .Field("speedMove", &FloatingValue::speedMove).NotNegative()
        .Field("timerCheckEnemy", &FloatingValue::timerCheckEnemy).Positive()
        .Field("buffDamage", &FloatingValue::buffDamage)
        .Field("buffSpeedAttack", &FloatingValue::buffSpeedAttack);
}

void Hero::Describe(platform::Describer<Hero>& d) {
    // The order inside _boom matters: entry 0 is the charge effect and entry 1 the blast. The
    // saved speed and hold count of a running ultimate are not listed.
    d.Field("_boom", &Hero::_boom)
        .Field("_amountHPBar", &Hero::_amountHPBar)
        .Field("_component", &Hero::_component)
        .Field("voidWeaponSO", &Hero::voidWeaponSO)
        .Field("weaponSO", &Hero::weaponSO)
        .Field("script", &Hero::script)
        .Field("floatingValue", &Hero::floatingValue)
        .Field("pointWeapon", &Hero::pointWeapon)
        .Field("isAttack", &Hero::isAttack)
        .Field("immortal", &Hero::immortal)
        .Field("_moveV", &Hero::_moveV)
        .Field("_direct", &Hero::_direct)
        .Field("_numberAnimation", &Hero::_numberAnimation)
        .Field("_healthValue", &Hero::_healthValue)
        .Field("_isControl", &Hero::_isControl);
    // These can be called by name, so renaming one here breaks whatever refers to it.
    d.Operation("DoDamage", &Hero::DoDamage)
        .Operation("Health", &Hero::Health)
        .Operation("ActiveControl", &Hero::ActiveControl)
        .Operation("BuffAttribute", &Hero::BuffAttribute)
        .Operation("Ultimate", &Hero::Ultimate);
}

}  // namespace game
