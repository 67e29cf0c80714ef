#pragma once
// The component every enemy carries; the enemy kinds derive from it. An enemy walks to the
// hero over the walkable mesh, stops within reach and hits at a fixed cadence, takes damage,
// can be slowed by ice or burnt by the ultimate, and reports itself when it is destroyed so
// that its gold is counted and the wave can advance.
//
// Other subsystems find it on the object of a collider they hit and call DoDamage (bullets,
// explosions, the ultimate, the flamethrower), ExplosionIce (ice explosions), Fire (the
// ultimate) and Death (turrets, the hero's death). The frame dispatcher calls IntervalAttack
// each frame while a round is played.

#include <cstdint>

#include "enemies/TypeOfWarrior.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleEffect.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Bar.h"

namespace game {

class Hero;
class GameManager;

class Enemy : public platform::Component {
public:
    // Tuning values of one enemy; each copy owns its own, and health changes in place.
    struct FloatingValue {
        float health = 0;                // hit points; scaled once at set-up by map and level
        float damage = 0;                // hit points one melee hit takes from the hero
        float intervalAttack = 0;        // seconds of the attack countdown
        float intervalUpdateTarget = 0;  // seconds between two destination updates
        float speedMove = 0;             // nav agent speed, metres per second
        float distanceToHero = 0;        // reach: remaining path length at or below which it attacks, metres
        float speedAnimation = 0;        // animation playback speed; also shortens the hit's delay
        int32_t gold = 0;                // paid when destroyed during play
        static void Describe(platform::Describer<FloatingValue>& d);
    };

    // --- Authored in the template (declaration order of the data model) ---------------------
    TypeOfWarrior _typeOfWarrior = TypeOfWarrior::Academic;
    FloatingValue _floatingValue;
    platform::Ref<platform::ParticleEffect> _fire;  // played by a fire death
    platform::Ref<platform::Bar> _hpBar;            // bosses only
    bool _isBoss = false;
    bool _immortal = false;  // cannot be burnt to death; still takes damage

    // --- State ----------------------------------------------------------------------------------
    // Ahead of the links, and the agent first of those, so that what IntervalAttack reads of
    // every enemy each frame (the reach above, this state, the agent) lies together.
    float _counterAttack = 0;  // attack countdown, seconds
    float _maxHealth = 0;      // health after the set-up scaling: the boss bar's full value
    bool _alive = false;       // false before set-up and from death on
    bool _stopRun = false;     // "Run" has been set to 0 since the enemy last set off
    bool _attack = true;       // no hit under way
    uint32_t _dispatchSlot = UINT32_MAX;  // place in the dispatch order, while linked

    // --- Linked at set-up ---------------------------------------------------------------------
    platform::Ref<platform::NavAgent> _navMeshAgent;
    platform::Ref<Hero> _hero;
    platform::Ref<GameManager> _gameManager;
    platform::Ref<platform::Transform> _target;  // the hero's transform
    platform::Ref<platform::Collider> _capsuleCollider;
    platform::Ref<platform::Animator> _animator;  // on child 0

    bool isBoss() const { return _isBoss; }

    void OnEnable() override;   // joins the hero's DeadHero
    void OnDisable() override;  // leaves it
    void Start() override;      // the set-up step
    void OnDestroy() override;  // reports the death to the game state and the counter

    // Takes hit points (a negative amount heals, uncapped); dies at 0 or below. Ignored while
    // dead or without hit points.
    void DoDamage(float amountDamage);
    // Ice explosions: 4 s at speed 0.5 and playback 0.4; each call runs its own slow-down.
    void ExplosionIce();
    // The hero's ultimate: a fire death (a boss only shows the flames; an immortal nothing).
    virtual void Fire();
    // Kills at once: blood, then the object is destroyed. Ignored while dead.
    virtual void Death();

    // The frame dispatcher, each frame of play: the attack countdown while within reach. Not
    // virtual (no kind changes it), so the dispatcher's call reads nothing of the enemy first.
    void IntervalAttack();

    static void Describe(platform::Describer<Enemy>& d);

protected:
    virtual void Attack();
    virtual platform::Routine CheckTarget();
    virtual platform::Routine HeroDoDamage();
    virtual platform::Routine FireDeath();

private:
    void InitLink();
    // Asks ahead for what IntervalAttack reads of the enemies dispatched after this one.
    void PrefetchLater() const;
    void LeaveDispatchOrder();
    platform::Routine Ice();
    bool _linked = false;  // InitLink ran: the dispatcher holds IntervalAttack
};

}  // namespace game
