#pragma once
// The hero's four boosts: ultimate charge, heal, shield and flamethrower (the gun is put away
// and every enemy close to a moving hero burns). It also ends every boost at once, when the
// flamethrower burns out and when a turret ride ends.
//
// Lives on the hero's object. The contact volume calls Ult, Heal, Immortal and Flamethrower for
// a pickup touched; equipping a weapon calls SetDamage; the turrets call IsActiveBoost. Its
// routines stop when the hero's object is deactivated (boarding a turret).

#include <vector>

#include "platform/media/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace game {

class CameraMove;
class Hero;

class HeroBoost final : public platform::Component {
public:
    static constexpr float kFlameRadius = 8.0f;        // world units around the hero
    static constexpr float kFlameDamage = 7.0f;        // per enemy and tick
    static constexpr float kFlameTickSeconds = 0.5f;   // scaled time
    static constexpr float kCountdownStepSeconds = 1;  // shield and flamethrower count whole seconds

    static platform::Ref<HeroBoost> Singleton;  // set in Awake

    // --- Authored on the hero -----------------------------------------------------------------
    platform::Ref<platform::ParticleEffect> _takeUltEffect;
    platform::Ref<platform::ParticleEffect> _takeShieldEffect;
    platform::Ref<platform::ParticleEffect> _healEffect;
    platform::Ref<platform::ParticleEffect> _immortalEffect;  // loops while the shield lasts
    // One flamethrower object per hero model, in "curHero" order; shown while it burns.
    std::vector<platform::Ref<platform::SceneObject>> _flamethrower;

    // --- Taken at Start, and the boosts' state (listed for the console) ------------------------
    platform::Ref<Hero> _hero;
    platform::Ref<CameraMove> _cameraMove;
    float _timerFlamethrower = 0;  // seconds left
    float _timerImmortal = 0;      // seconds left
    float _damage = 0;             // the weapon's damage without the level bonus (SetDamage)
    float _intervalAttack = 0;     // the weapon's shot interval without the level bonus, seconds

    bool isFlamethrower() const { return _isFlamethrower; }

    void Awake() override;
    void Start() override;

    void Ult(float amount);
    // Heals up to the maximum; the effect plays even at full health.
    void Heal(float amount);
    // The shield for ⌈timer⌉ seconds; a further one while it lasts only resets the seconds left.
    void Immortal(float timer);
    // The flamethrower for ⌈timer⌉ seconds; while it burns a further one only resets the seconds.
    void Flamethrower(float timer);
    // Equipping a weapon: the values IsActiveBoost writes back into the working record.
    void SetDamage(float damage, float intervalattack);
    // Ends every boost at once and gives the hero its weapon back.
    void IsActiveBoost();

    static void Describe(platform::Describer<HeroBoost>& d);

private:
    platform::Routine Shield();
    platform::Routine Burn();
    platform::Routine Flame();
    // The flamethrower object of the shown hero model, or null.
    platform::SceneObject* ShownFlamethrower() const;
    void ShowWeapon(bool shown) const;

    bool _isFlamethrower = false;
    std::vector<platform::Collider*> _found;  // the flame's query buffer, reused
};

}  // namespace game
