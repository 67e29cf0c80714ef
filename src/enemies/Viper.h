#pragma once
// An enemy that, every _intervalSpawn seconds, stands still for two seconds and leaves a Poison
// cloud on the ground where it stands; the clouds outlive it.

#include "enemies/Enemy.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Describable.h"
#include "platform/scene/TemplateRef.h"

namespace game {

class Viper final : public Enemy {
public:
    platform::TemplateRef _poison;  // the Poison cloud it leaves
    float _intervalSpawn = 0;       // seconds between the end of one spawn pose and the next cloud

    void Start() override;  // the base set-up, then the poison routine

    static void Describe(platform::Describer<Viper>& d);

private:
    // Runs until the object is destroyed, alive or burning, in play or not.
    platform::Routine InstantiateEnemy();
};

}  // namespace game
