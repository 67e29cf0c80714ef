#pragma once
// A level world for the enemy tests: the shipped content loaded, a 30 x 30 m floor with its
// walkable mesh, the game state, the frame dispatcher, a hero, the blood pools and the
// spawner, at the fixed 1/60 s step. Enemies are copies of the shipped templates, tuned only
// where a test needs other values. The shared statics are reset for every world, so tests do
// not see each other's rounds.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameManager.h"
#include "core/dispatch/UpdateManager.h"
#include "data/SpawnSO.h"
#include "enemies/Blood.h"
#include "enemies/Enemy.h"
#include "enemies/Spawn.h"
#include "helpers/EnemyTuning.h"
#include "helpers/LevelWorld.h"
#include "hero/Hero.h"
#include "menus/Home.h"
#include "platform/media/ParticleEffect.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"

namespace testhelpers {

// A component with no behaviour, to own routines the way the round flow does.
class RoutineOwner final : public platform::Component {};

struct EnemiesWorld : LevelWorld {
    game::GameManager* gameManager = nullptr;
    game::Hero* hero = nullptr;
    game::Blood* blood = nullptr;
    game::Spawn* spawn = nullptr;
    RoutineOwner* round = nullptr;

    explicit EnemiesWorld(int bloodPerPool = 2, float heroHealth = 100) {
        LoadContent();
        game::UIManager::PlayGame = true;
        game::UIManager::EndRound = false;
        game::GameManager::Level = 0;
        game::GameManager::Coin = 0;
        game::Home::mapID = 1;
        game::Spawn::amountEnemies = 0;
        game::Spawn::boss = false;

        auto floor = std::make_unique<platform::SceneObject>("Floor");
        floor->SetStatic(true);
        floor->transform().SetPosition({0, -0.5f, 0});
        auto& c = floor->AddComponent<platform::Collider>();
        c.SetShape(platform::ColliderShape::Box);
        c.SetSize({30, 1, 30});
        world.Adopt(std::move(floor));
        world.navigation().BuildFromScene();

        gameManager = &world.CreateObject("GameManager").AddComponent<game::GameManager>();
        world.CreateObject("UpdateManager").AddComponent<game::UpdateManager>();
        platform::SceneObject& heroObject = world.CreateObject("Hero");
        hero = &heroObject.AddComponent<game::Hero>();
        hero->floatingValue._health = heroHealth;

        platform::SceneObject& bloodObject = world.CreateObject("Blood");
        for (int k = 0; k < 4; ++k) {
            platform::SceneObject& pool = world.CreateObject("Pool" + std::to_string(k), &bloodObject);
            for (int i = 0; i < bloodPerPool; ++i) {
                auto& effect = world.CreateObject("Blood" + std::to_string(k) + "_" + std::to_string(i), &pool)
                                   .AddComponent<platform::ParticleEffect>();
                effect.playOnAwake = false;
                effect.Stop();  // it played when it was enabled, before the flag was set
            }
        }
        blood = &bloodObject.AddComponent<game::Blood>();
        spawn = &world.CreateObject("Spawn").AddComponent<game::Spawn>();
        round = &world.CreateObject("Round").AddComponent<RoutineOwner>();
        Step();  // every Start has run
    }

    // The enemy of a shipped template as authored, for the values a test expects.
    const game::Enemy& Authored(std::string_view templateName) const {
        return *world.FindTemplate(templateName)->GetComponent<game::Enemy>();
    }
    // A detached copy of a shipped enemy template with the tuning applied, for a test that sets
    // a kind's own fields before the enemy enters the world.
    std::unique_ptr<platform::SceneObject> EnemyTree(std::string_view templateName, const EnemyTuning& tuning = {}) const {
        auto tree = world.FindTemplate(templateName)->Clone();
        tuning.ApplyTo(*tree->GetComponent<game::Enemy>());
        return tree;
    }
    // A copy of a shipped enemy template placed at `at`.
    template <class Kind = game::Enemy>
    Kind& AddEnemy(std::string_view templateName, platform::Vec3 at, const EnemyTuning& tuning = {}) {
        return AddKind<Kind>(EnemyTree(templateName, tuning), at);
    }
    template <class Kind>
    Kind& AddKind(std::unique_ptr<platform::SceneObject> tree, platform::Vec3 at) {
        tree->transform().SetPosition(at);
        return *world.Adopt(std::move(tree)).template GetComponent<Kind>();
    }

    // Stores a template and names it as content would.
    platform::TemplateRef AddTemplate(std::unique_ptr<platform::SceneObject> tree) {
        const std::string name = tree->name();
        world.AddTemplate(name, std::move(tree));
        platform::TemplateRef ref;
        ref.name = name;
        ref.tree = world.FindTemplate(name);
        return ref;
    }
    // A shipped template, named as content names it.
    platform::TemplateRef Shipped(std::string_view name) const {
        platform::TemplateRef ref;
        ref.name = std::string(name);
        ref.tree = world.FindTemplate(name);
        return ref;
    }
    platform::TemplateRef AddMarkerTemplate(const std::string& name) {
        return AddTemplate(std::make_unique<platform::SceneObject>(name));
    }

    int Count(const std::string& name) const {
        int n = 0;
        for (platform::SceneObject* o : world.objects())
            if (!o->destroyPending() && o->name() == name) ++n;
        return n;
    }
    int CountEnemies() const {
        std::vector<game::Enemy*> found;
        world.FindComponents(found);
        return static_cast<int>(found.size());
    }
    int BloodPlaying(int pool) const {
        int n = 0;
        platform::SceneObject* group = blood->object().GetChild(pool);
        for (platform::Transform* t : group->transform().children())
            if (t->object().GetComponent<platform::ParticleEffect>()->isPlaying()) ++n;
        return n;
    }

    // A wave record set up in code.
    static platform::AssetRef<game::SpawnSO> Record(const game::SpawnSO::Amount& amount) {
        auto r = std::make_shared<game::SpawnSO>();
        r->name = "Test";
        r->_amount = amount;
        return {r, "Test"};
    }
};

}  // namespace testhelpers
