#pragma once
// The hero's targeting and firing: every `timerCheckEnemy` seconds it looks for enemies within
// 10 units and, when no volley is under way, fires a volley at those found, one target after
// another in the order the physics lists them, one shot (two for Plasma) every `intervalAttack`
// seconds of the hero's working weapon record.
//
// Lives on the hero's object. Starts scanning 0.2 s after its first frame; the weapon swap, the
// flamethrower boost and turret rides stop and restart the scan through IsCheck. The hero's
// steering reads `enemy` to face the target.

#include <vector>

#include "platform/physics/Collider.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"

namespace game {

class Enemy;
class Hero;
class Turret;

class HeroTurret final : public platform::Component {
public:
    static constexpr float kSearchRadius = 10.0f;  // world units around the hero
    static constexpr float kStartDelay = 0.2f;     // seconds after the first frame

    static platform::Ref<HeroTurret> Singleton;  // set in Awake

    platform::Ref<Hero> _hero;                  // the hero on this object, taken at Start
    platform::RoutineHandle routineCheckEnemy;  // the scan last started by IsCheck
    std::vector<platform::Ref<Enemy>> enemies;  // targets of the current volley; null: no enemy
    platform::Ref<Enemy> enemy;                 // the target last fired at; reads null once it is gone

    void Awake() override;
    // Takes the hero and starts TurretActive.
    void Start() override;

    // 0.2 s, then Turret with no turret.
    platform::Routine TurretActive();
    // Getting off (or never on) a turret: shows the weapon and scans, unless the flamethrower
    // burns.
    void Turret();
    // The contact volume, for an unlocked turret: the hero hides inside it and the turret's ride
    // begins, unless the flamethrower burns.
    void Turret(game::Turret& turret);
    // true starts a further scan (one already running goes on); false stops the last one
    // started and leaves a volley under way alone.
    void IsCheck(bool active);
    platform::Routine CheckEnemy();
    platform::Routine Attack();

    static void Describe(platform::Describer<HeroTurret>& d);

private:
    std::vector<platform::Collider*> _found;  // the scan's query buffer, reused
};

}  // namespace game
