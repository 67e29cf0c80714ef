/*
 * Adds a repeating poison routine to the common enemy behaviour: wait, stop and pose, drop a
 * cloud, then walk on. Start launches it once, and the loop looks up the animator, agent and
 * template anew at each use, so any that is absent just drops its step.
 */
#include "enemies/Viper.h"

#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace game {

namespace {
constexpr float kPoseSeconds = 2.0f;
constexpr float kCloudHeight = 0.2f;  // metres above the ground
}  // namespace

void Viper::Start() {
    Enemy::Start();
    StartRoutine(InstantiateEnemy());
}

platform::Routine Viper::InstantiateEnemy() {
    // The wait comes first, so no cloud appears at the start. With an interval of 5 seconds,
    // clouds fall at about 5, 12 and 19 seconds, because the two-second pose adds to each cycle.
    while (true) {
        co_await platform::WaitSeconds(_intervalSpawn);
        if (auto* animator = _animator.get()) animator->SetTrigger("Spawn");
        if (auto* agent = _navMeshAgent.get()) agent->speed = 0;
        if (const platform::SceneObject* cloud = _poison.get()) {
            const platform::Vec3 at = transform().position();
            world().Instantiate(*cloud, {at.x, kCloudHeight, at.z}, platform::Quat::Identity());
        }
        co_await platform::WaitSeconds(kPoseSeconds);
        // Walking speed is read from _floatingValue, not from a copy saved before the stop.
        if (auto* agent = _navMeshAgent.get()) agent->speed = _floatingValue.speedMove;
    }
}

void Viper::Describe(platform::Describer<Viper>& d) {
    d.Base<Enemy>();
    d.Field("_poison", &Viper::_poison).Field("_intervalSpawn", &Viper::_intervalSpawn).Positive();
}

}  // namespace game
