#pragma once
// The hero of a level scene: turns the joystick into running and facing, drives the shown
// model's animation controller, keeps health and the health bar, and dies. Everyone else
// reaches it through `Singleton`; its sibling components (weapon, targeting, boosts, contact
// volume) and the managers it talks to are linked in `script` before its first frame.

#include <vector>

#include "core/CheckedMath.h"
#include "core/dispatch/ActionList.h"
#include "data/WeaponSO.h"
#include "platform/math/Math.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleEffect.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/routines/Routine.h"
#include "platform/scene/AssetRef.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Bar.h"

namespace game {

class CameraMove;
class Detection;
class FloatingJoystick;
class HeroBoost;
class HeroTurret;
class HeroTypeOfWeapon;
class UIManager;

class Hero final : public platform::Component {
public:
    // Made together with the hero; one animator per hero model, in "curHero" order.
    struct Components {
        std::vector<platform::Ref<platform::Animator>> animator;
        platform::Ref<platform::CharacterController> characterController;  // taken at Start
        static void Describe(platform::Describer<Components>& d);
    };
    // Siblings and managers. `floatingJoystick` is set in the scene and `detection` in the
    // template; the siblings are taken from the hero's object and the managers from their
    // singletons at Start.
    struct Scripts {
        platform::Ref<FloatingJoystick> floatingJoystick;
        platform::Ref<Detection> detection;  // the contact volume on a child; the hero never reads it
        platform::Ref<HeroBoost> heroBoost;
        platform::Ref<HeroTurret> heroTurret;
        platform::Ref<HeroTypeOfWeapon> heroTypeOfWeapon;
        platform::Ref<CameraMove> cameraMove;
        platform::Ref<UIManager> uiManager;
        static void Describe(platform::Describer<Scripts>& d);
    };
    // Tuning values, authored on the hero.
    struct FloatingValue {
        float _health = 0;          // maximum health
        float speedMove = 0;        // ground speed = speedMove × 10 × stick deflection, units/s
        float timerCheckEnemy = 0;  // seconds between two target scans
        float buffDamage = 0;       // raised by BuffAttribute; the hero's shots do not read it
        float buffSpeedAttack = 0;  // raised by BuffAttribute; the hero's firing does not read it

        float health() const { return _health; }
        float buffHealth() const { return _health; }
        // Adds to the maximum, never replaces it.
        void buffHealth(float amount) { _health = CheckedMath::Sum(_health, amount); }
        static void Describe(platform::Describer<FloatingValue>& d);
    };

    // The one hero, set in Awake.
    static platform::Ref<Hero> Singleton;
    // Raised by DoDamage when the hero dies; the round flow and every enemy join it.
    static ActionList DeadHero;

    // --- Authored fields ---------------------------------------------------------------------
    std::vector<platform::Ref<platform::ParticleEffect>> _boom;  // ultimate start and blast
    platform::Ref<platform::Bar> _amountHPBar;
    Components _component;
    // The working copy of the equipped weapon: equipping writes it, every shot and bullet of the
    // hero reads it. Authored blank.
    WeaponSO voidWeaponSO;
    // The equipable weapon records, in "curWeapon" order.
    std::vector<platform::AssetRef<WeaponSO>> weaponSO;
    Scripts script;
    FloatingValue floatingValue;
    // One weapon mount per hero model, in "curHero" order; the weapon object hangs under it.
    std::vector<platform::Ref<platform::Transform>> pointWeapon;
    bool isAttack = false;  // a volley of the targeting routine is under way
    bool immortal = false;  // the shield boost: harm is ignored

    // --- State (listed for the console) -------------------------------------------------------
    platform::Vec3 _moveV;       // (−stick vertical, 0, stick horizontal) of the last frame
    platform::Vec3 _direct;      // facing; zero until the first steering frame sets it
    int _numberAnimation = 0;    // the last value written to "Animation"
    float _healthValue = 0;      // current health
    bool _isControl = true;      // steering enabled

    void Awake() override;
    void Start() override;
    void Update() override;
    // Also gives the speed back to a hero hidden in the middle of an ultimate.
    void OnDisable() override;

    // Enemies, enemy bullets, fire: a signed change of health (below zero harms). Ignored
    // while no round is played; the first call that finds health at or below 0 kills.
    void DoDamage(float damage);
    // DoDamage and the heal boost: heals up to the maximum, harms unless immortal; ignored while
    // the hero's object is inactive.
    void Health(float amount);
    // The round flow, passing PlayGame: switches steering on or off.
    void ActiveControl(bool active);
    // The in-round upgrade: +1 damage buff, +0.01 attack-speed buff, +50 maximum health.
    void BuffAttribute();
    // The ultimate button and the console: starts the 1.55 s blast routine, which does nothing
    // unless a round is played and the hero is shown.
    void Ultimate();

    // The stored "curHero" read when the hero was created (0 to 2 show a model).
    int curHero() const { return _curHero; }
    // The shown model's weapon mount; null for a "curHero" with no mount.
    platform::Transform* weaponMount() const { return ShownWeaponMount(); }

    static void Describe(platform::Describer<Hero>& d);

private:
    // The steering step of one frame.
    void Control();
    void SetAnimation(int value);
    platform::Animator* ShownAnimator() const;
    platform::Transform* ShownWeaponMount() const;
    // The targeting sibling's current target, while it has one that still exists.
    bool TargetPosition(platform::Vec3& out) const;
    platform::Routine UltimateRoutine();
    void HoldForUltimate();
    void ReleaseFromUltimate();

    int _curHero = 0;
    // Ultimates under way and the speed from before the first: overlapping blasts hold the hero
    // once and give back the speed it had, not the 0 a later one found.
    int _ultimatesHolding = 0;
    float _speedMoveBeforeUltimate = 0;
    std::vector<platform::Collider*> _found;  // query buffer of the blast, reused
};

}  // namespace game
