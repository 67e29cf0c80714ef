#pragma once
// A level world for the enemy tests: a 30 x 30 m floor with its walkable mesh, the game state,
// the frame dispatcher, a hero, the blood pools and the spawner, at a fixed 1/60 s step. The
// shared statics are reset for every world, so tests do not see each other's rounds.

#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/UpdateManager.h"
#include "data/Content.h"
#include "data/SpawnSO.h"
#include "enemies/EnemiesTypes.h"
#include "platform/Builtins.h"
#include "enemies/Blood.h"
#include "enemies/Enemy.h"
#include "enemies/Spawn.h"
#include "hero/Hero.h"
#include "menus/Home.h"
#include "platform/media/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/media/ParticleEffect.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateRef.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"

namespace enemytest {

using platform::SceneObject;
using platform::Vec3;

constexpr float kDt = 1.0f / 60.0f;

// What a test enemy is made of; the defaults make a slow, weak walker.
struct EnemyTraits {
    game::TypeOfWarrior kind = game::TypeOfWarrior::Academic;
    float health = 20;
    float damage = 5;
    float intervalAttack = 1;
    float intervalUpdateTarget = 0.5f;
    float speedMove = 3;
    float distanceToHero = 1.6f;
    float speedAnimation = 1;
    int gold = 5;
    bool isBoss = false;
    bool immortal = false;
};

// A detached enemy tree as the templates have it: model with its animator on child 0, the fire
// effect, a boss bar for bosses; the enemy component is the base or one of the kinds.
template <class Kind = game::Enemy>
std::unique_ptr<SceneObject> MakeEnemyTree(const EnemyTraits& s, const std::string& name = "Enemy") {
    auto root = std::make_unique<SceneObject>(name);
    root->SetLayer(8);
    auto model = std::make_unique<SceneObject>("Model");
    model->AddComponent<platform::Animator>();
    root->AddChild(std::move(model));
    auto fireObject = std::make_unique<SceneObject>("Fire");
    auto& fire = fireObject->AddComponent<platform::ParticleEffect>();
    fire.playOnAwake = false;
    fire.duration = 3;
    SceneObject& fireChild = root->AddChild(std::move(fireObject));
    platform::Bar* bar = nullptr;
    if (s.isBoss) {
        auto barObject = std::make_unique<SceneObject>("HpBar");
        bar = &barObject->AddComponent<platform::Bar>();
        root->AddChild(std::move(barObject));
    }
    auto& e = root->AddComponent<Kind>();
    e._typeOfWarrior = s.kind;
    e._floatingValue = {s.health, s.damage, s.intervalAttack, s.intervalUpdateTarget,
                        s.speedMove, s.distanceToHero, s.speedAnimation, s.gold};
    e._fire = fireChild.GetComponent<platform::ParticleEffect>();
    e._hpBar = bar;
    e._isBoss = s.isBoss;
    e._immortal = s.immortal;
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

// A component with no behaviour, to own routines the way the round flow does.
class RoutineOwner final : public platform::Component {};

struct EnemiesWorld {
    platform::World world;
    game::GameManager* gameManager = nullptr;
    game::Hero* hero = nullptr;
    game::Blood* blood = nullptr;
    game::Spawn* spawn = nullptr;
    RoutineOwner* round = nullptr;

    explicit EnemiesWorld(int bloodPerPool = 2, float heroHealth = 100) {
        // Template copies redirect their inner references through the registered descriptions.
        platform::RegisterBuiltins();
        data::Content content;
        game::RegisterEnemiesTypes(content);
        game::UIManager::PlayGame = true;
        game::UIManager::EndRound = false;
        game::GameManager::Level = 0;
        game::GameManager::Coin = 0;
        game::Home::mapID = 1;
        game::Spawn::amountEnemies = 0;
        game::Spawn::boss = false;

        auto floor = std::make_unique<SceneObject>("Floor");
        floor->SetStatic(true);
        floor->transform().SetPosition({0, -0.5f, 0});
        auto& c = floor->AddComponent<platform::Collider>();
        c.shape = platform::ColliderShape::Box;
        c.size = {30, 1, 30};
        world.Adopt(std::move(floor));
        world.navigation().BuildFromScene();

        gameManager = &world.CreateObject("GameManager").AddComponent<game::GameManager>();
        world.CreateObject("UpdateManager").AddComponent<game::UpdateManager>();
        SceneObject& heroObject = world.CreateObject("Hero");
        hero = &heroObject.AddComponent<game::Hero>();
        hero->floatingValue._health = heroHealth;

        SceneObject& bloodObject = world.CreateObject("Blood");
        for (int k = 0; k < 4; ++k) {
            SceneObject& pool = world.CreateObject("Pool" + std::to_string(k), &bloodObject);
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

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    void Run(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    template <class Kind = game::Enemy>
    Kind& AddEnemy(const EnemyTraits& s, Vec3 at, const std::string& name = "Enemy") {
        return AddKind<Kind>(MakeEnemyTree<Kind>(s, name), at);
    }
    // Adopts a tree made by MakeEnemyTree after the test has set the kind's own fields.
    template <class Kind>
    Kind& AddKind(std::unique_ptr<SceneObject> tree, Vec3 at) {
        tree->transform().SetPosition(at);
        return *world.Adopt(std::move(tree)).template GetComponent<Kind>();
    }

    // Stores a template and names it as content would.
    platform::TemplateRef AddTemplate(std::unique_ptr<SceneObject> tree) {
        const std::string name = tree->name();
        world.AddTemplate(name, std::move(tree));
        platform::TemplateRef ref;
        ref.name = name;
        ref.tree = world.FindTemplate(name);
        return ref;
    }
    platform::TemplateRef AddMarkerTemplate(const std::string& name) {
        return AddTemplate(std::make_unique<SceneObject>(name));
    }

    int Count(const std::string& name) const {
        int n = 0;
        for (SceneObject* o : world.objects())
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
        SceneObject* group = blood->object().GetChild(pool);
        for (platform::Transform* t : group->transform().children())
            if (t->object().GetComponent<platform::ParticleEffect>()->isPlaying()) ++n;
        return n;
    }
};

// A wave record set up in code.
inline platform::AssetRef<game::SpawnSO> Record(const game::SpawnSO::Amount& amount) {
    auto r = std::make_shared<game::SpawnSO>();
    r->name = "Test";
    r->_amount = amount;
    return {r, "Test"};
}

}  // namespace enemytest
