#pragma once
// An enemy that, every _intervalSpawn seconds, stands still for two seconds and adds a random
// regular enemy (academic, operating, goon or pregnant) next to itself, raising the wave size
// through the round flow so that the wave ends only when the offspring are dead too. Breeding
// stops while the scene holds the spawner's maxLiveEnemies, and starts again below it.

#include "enemies/Enemy.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"

namespace game {

class Spawn;
class UIManager;

class Pregnant final : public Enemy {
public:
    float _intervalSpawn = 0;  // seconds between the end of one spawn pose and the next spawn
    platform::Ref<Spawn> _spawn;          // taken at set-up
    platform::Ref<UIManager> _uiManager;  // taken at set-up

    void Start() override;  // the base set-up, then the offspring routine

    static void Describe(platform::Describer<Pregnant>& d);

private:
    // Runs until the object is destroyed, alive or burning, in play or not.
    platform::Routine InstantiateEnemy();
    // Copies one of the first four regular templates next to the enemy; false when none can be,
    // or when the scene already holds the spawner's maxLiveEnemies.
    bool AddOffspring();
    bool _warned = false;  // the spawner's list was found too short once already
};

}  // namespace game
