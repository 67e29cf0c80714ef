#pragma once
// What the level benchmarks share: the round's shared state and registrations, the shipped
// content, the arena floor with its walkable mesh and the two managers, and enemies copied from
// the shipped templates, so that two benchmarks measure the same level.

#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "core/dispatch/UpdateManager.h"
#include "data/Content.h"
#include "enemies/Enemy.h"
#include "enemies/Spawn.h"
#include "menus/Home.h"
#include "platform/Builtins.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"

namespace benchlevel {

// The registrations and shared state of a round in play on map 1's first level, with a wave
// `amountEnemies` long; before the world is made.
inline void StartRound(int32_t amountEnemies) {
    platform::RegisterBuiltins();
    game::UIManager::PlayGame = true;
    game::GameManager::Level = 0;
    game::Home::mapID = 1;
    game::Spawn::amountEnemies = amountEnemies;
}

// The shipped content loaded into the world, as the game loads it: the templates the level's
// enemies and bullets are copied from.
inline void LoadContent(platform::World& world) {
    data::Content content;
    game::RegisterGameTypes(content);
    content.Load(ARENA_BENCH_ASSETS, world);
}

// A shipped template, named as content names it.
inline platform::TemplateRef Shipped(const platform::World& world, const std::string& name) {
    platform::TemplateRef ref;
    ref.name = name;
    ref.tree = world.FindTemplate(name);
    return ref;
}

// A 60 × 60 floor with its top at y = 0, and the walkable mesh built on it.
inline void BuildArena(platform::World& world) {
    auto floor = std::make_unique<platform::SceneObject>("Floor");
    floor->SetStatic(true);
    floor->transform().SetPosition({0, -0.5f, 0});
    auto& fc = floor->AddComponent<platform::Collider>();
    fc.SetShape(platform::ColliderShape::Box);
    fc.SetSize({60, 1, 60});
    world.Adopt(std::move(floor));
    world.navigation().BuildFromScene();
}

// The content, the arena and the two managers every level frame runs with.
inline void BuildLevel(platform::World& world) {
    LoadContent(world);
    BuildArena(world);
    world.CreateObject("GameManager").AddComponent<game::GameManager>();
    world.CreateObject("UpdateManager").AddComponent<game::UpdateManager>();
}

// Enemy number i of a horde: a copy of a shipped enemy template that outlives the run, its
// target renewals spread by i around the authored interval so that they fall on different
// frames.
inline std::unique_ptr<platform::SceneObject> EnemyTree(const platform::World& world, const std::string& templateName,
                                                        int i, float health) {
    auto root = world.FindTemplate(templateName)->Clone();
    root->SetName("Enemy" + std::to_string(i));
    auto& value = root->GetComponent<game::Enemy>()->_floatingValue;
    value.health = health;
    value.intervalUpdateTarget += 0.05f * static_cast<float>(i % 5 - 2);
    return root;
}

}  // namespace benchlevel
