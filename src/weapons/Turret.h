#pragma once
// A turret standing on the field: the hero walks into it (once its building is bought), vanishes
// inside, steers it with the joystick while it fires on its own at its aim point for
// `_timerAttack` seconds, and is put back on the ground next to it. The turret then smokes
// through a cool-down of 15 × `_timerAttack` before it can be boarded again. The four kinds
// replace only the firing routine Attack.
//
// The hero's side starts Joystick on the turret when the hero boards (HeroTurret::Turret), after
// hiding the hero and making it a child of the turret.

#include <vector>

#include "data/WeaponSO.h"
#include "platform/math/Math.h"
#include "platform/media/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/routines/Routine.h"
#include "platform/scene/AssetRef.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "weapons/TypeOfTurret.h"

namespace game {

class FloatingJoystick;
class Hero;

class Turret : public platform::Component {
public:
    static constexpr float kBubbleHeight = 1.5f;      // the boarding bubble above the turret
    static constexpr float kBoardSeconds = 0.5f;      // before the firing routine starts
    static constexpr float kGetOffSeconds = 1.2f;     // after the firing time, before getting off
    static constexpr float kFirstShotSeconds = 1.2f;  // the firing routine's wait before its first tick
    static constexpr float kCoolDownFactor = 15.0f;   // cool-down = factor × _timerAttack
    static constexpr int kGetOffMin = -3;              // whole offsets on x and z, both ends drawn
    static constexpr int kGetOffMaxExclusive = 3;
    static constexpr int kVibrationMs = 100;

    // --- Authored (declaration order of the data model) --------------------------------------
    TypeOfTurret _typeOfTurret = TypeOfTurret::MachineGun;
    platform::AssetRef<WeaponSO> _weaponSO;
    WeaponSO _voidWeaponSO;  // working copy, filled at Start
    std::vector<platform::Ref<platform::Transform>> _pointBullet;
    platform::Ref<platform::Transform> _pointTarget;
    platform::Ref<platform::Transform> _childRot;  // turned by the joystick
    platform::Ref<platform::Transform> _childPos;  // recoils
    std::vector<platform::Ref<platform::ParticleEffect>> _smoke;
    std::vector<platform::Ref<platform::ParticleEffect>> _boom;
    platform::Ref<platform::SceneObject> _activeObject;  // shown while the turret can be boarded
    float _timerAttack = 0;  // seconds of firing per boarding
    int32_t _id = 0;         // building number: "Architecture{_id}" must hold 1

    // --- Set while boarded (listed for the console) ------------------------------------------
    platform::Ref<Hero> _hero;
    platform::Ref<FloatingJoystick> _floatingJoystick;
    platform::Ref<platform::Collider> _capsuleCollider;
    platform::Vec3 _rotateV;
    bool _isAttack = false;

    // Prepares the bullets, takes the boarding volume and initialises haptics.
    void Start() override;
    void Update() override;

    // The ride, started on the turret by the hero's side.
    platform::Routine Joystick(platform::Ref<Hero> hero, platform::Ref<FloatingJoystick> floatingJoystick);
    // Recoil of `_childPos` along its z axis.
    void Yoyo(float distance, float duration);

    static void Describe(platform::Describer<Turret>& d);

protected:
    virtual void InstantiateBullet();
    // The kind's firing routine; every kind first starts this base one as a separate routine.
    virtual platform::Routine Attack();
    virtual void Control();

    // BulletDeq from spawn point `i` to the aim point; nothing without one.
    void Fire(size_t i);
    void PlayBoom(size_t i);
    void Shake(float duration, float strenght, int vibrato);
    // The end of a kind's firing: the building hidden and smoking until the cool-down ends.
    void HideAndSmoke();
    void EndBoosts();
    void CameraRotate();
    void CameraOff(int numberCamera);
};

}  // namespace game
