#pragma once
// What the level benchmarks share: the round's shared state and registrations, the arena floor
// with its walkable mesh and the two managers, and enemies built the way their templates build
// them (a capsule on the enemy layer, an agent, a kinematic body without gravity, the animated
// model at child 0), so that two benchmarks measure the same level.

#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/UpdateManager.h"
#include "data/Content.h"
#include "enemies/Enemy.h"
#include "enemies/EnemiesTypes.h"
#include "enemies/Spawn.h"
#include "menus/Home.h"
#include "platform/media/Animator.h"
#include "platform/Builtins.h"
#include "platform/physics/Collider.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"

namespace benchlevel {

// The registrations and shared state of a round in play on map 1's first level, with a wave
// `amountEnemies` long; before the world is made.
inline void StartRound(int32_t amountEnemies) {
    platform::RegisterBuiltins();
    data::Content content;
    game::RegisterEnemiesTypes(content);
    game::UIManager::PlayGame = true;
    game::GameManager::Level = 0;
    game::Home::mapID = 1;
    game::Spawn::amountEnemies = amountEnemies;
}

// A 60 × 60 floor with its top at y = 0, and the walkable mesh built on it.
inline void BuildArena(platform::World& world) {
    auto floor = std::make_unique<platform::SceneObject>("Floor");
    floor->SetStatic(true);
    floor->transform().SetPosition({0, -0.5f, 0});
    auto& fc = floor->AddComponent<platform::Collider>();
    fc.shape = platform::ColliderShape::Box;
    fc.size = {60, 1, 60};
    world.Adopt(std::move(floor));
    world.navigation().BuildFromScene();
}

// The arena and the two managers every level frame runs with.
inline void BuildLevel(platform::World& world) {
    BuildArena(world);
    world.CreateObject("GameManager").AddComponent<game::GameManager>();
    world.CreateObject("UpdateManager").AddComponent<game::UpdateManager>();
}

// Enemy number i of a horde; its attack interval is spread by i so that target renewals fall
// on different frames, as authored kinds do.
template <class Kind = game::Enemy>
std::unique_ptr<platform::SceneObject> EnemyTree(int i, game::TypeOfWarrior kind, float health) {
    auto root = std::make_unique<platform::SceneObject>("Enemy" + std::to_string(i));
    root->SetLayer(8);
    auto model = std::make_unique<platform::SceneObject>("Model");
    model->AddComponent<platform::Animator>();
    root->AddChild(std::move(model));
    auto& e = root->AddComponent<Kind>();
    e._typeOfWarrior = kind;
    e._floatingValue = {health, 1, 1.5f, 0.4f + 0.05f * static_cast<float>(i % 5), 2.5f, 1.6f, 1, 5};
    auto& c = root->AddComponent<platform::Collider>();
    c.shape = platform::ColliderShape::Capsule;
    c.center = {0, 0.9f, 0};
    c.radius = 0.4f;
    c.height = 1.8f;
    root->AddComponent<platform::NavAgent>().radius = 0.4f;
    auto& body = root->AddComponent<platform::Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    return root;
}

}  // namespace benchlevel
