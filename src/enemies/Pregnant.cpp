#include "enemies/Pregnant.h"

#include "enemies/Spawn.h"
#include "platform/io/Log.h"
#include "platform/io/Random.h"
#include "platform/media/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"

namespace game {

namespace {
constexpr float kPoseSeconds = 2.0f;
constexpr int kOffspringKinds = 4;  // academic, operating, goon, pregnant: the first regular templates
}  // namespace

void Pregnant::Start() {
    Enemy::Start();
    _spawn = Spawn::Singleton;
    _uiManager = UIManager::Singleton;
    StartRoutine(InstantiateEnemy());
}

platform::Routine Pregnant::InstantiateEnemy() {
    while (true) {
        co_await platform::WaitSeconds(_intervalSpawn);
        if (auto* animator = _animator.get()) animator->SetTrigger("Spawn");
        if (auto* agent = _navMeshAgent.get()) agent->speed = 0;
        // The wave grows only for an enemy that exists: a raise without one would never be
        // matched by a death, and the wave could not end.
        if (AddOffspring()) {
            if (auto* ui = _uiManager.get()) ui->AddEnemy();
        }
        co_await platform::WaitSeconds(kPoseSeconds);
        if (auto* agent = _navMeshAgent.get()) agent->speed = _floatingValue.speedMove;
    }
}

bool Pregnant::AddOffspring() {
    platform::Random& random = world().random();
    const int k = random.Range(0, kOffspringKinds);
    const float a = static_cast<float>(random.Range(1, 3));
    const float b = static_cast<float>(random.Range(1, 3));
    Spawn* spawn = _spawn.get();
    const platform::SceneObject* tree = nullptr;
    if (spawn && spawn->enemies().size() >= static_cast<size_t>(kOffspringKinds)) tree = spawn->enemies()[k].get();
    if (!tree) {
        if (!_warned)
            platform::log::Error("Pregnant: the spawner has no regular template at position {} (it needs four)", k);
        _warned = true;
        return false;
    }
    // The scene is full: this offspring is given up, so breeding cannot grow the field for ever.
    if (!spawn->HasRoomForOffspring()) return false;
    const platform::Vec3 at = transform().position();
    platform::SceneObject& child = world().Instantiate(*tree);
    child.transform().SetPosition({at.x + a, 0, at.z + b});
    return true;
}

void Pregnant::Describe(platform::Describer<Pregnant>& d) {
    d.Base<Enemy>();
    d.Field("_intervalSpawn", &Pregnant::_intervalSpawn).Positive()
        .Field("_spawn", &Pregnant::_spawn)
        .Field("_uiManager", &Pregnant::_uiManager);
}

}  // namespace game
