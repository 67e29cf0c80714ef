#pragma once
// Map 1 as authored, with the round marked as played but the spawner never started, so the
// field holds only what a test puts there: shipped pickups and enemies, at the places it names.
// The hero has equipped its weapon and begun scanning when a test starts.

#include <gtest/gtest.h>

#include <string_view>

#include "core/GameManager.h"
#include "enemies/Enemy.h"
#include "enemies/Spawn.h"
#include "helpers/EnemyTuning.h"
#include "helpers/LevelWorld.h"
#include "hero/Detection.h"
#include "hero/FloatingJoystick.h"
#include "hero/Hero.h"
#include "hero/HeroBoost.h"
#include "hero/HeroTurret.h"
#include "hero/HeroTypeOfWeapon.h"
#include "menus/Home.h"
#include "platform/io/Store.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"

namespace herotest {

class BoostScene : public ::testing::Test, public testhelpers::LevelWorld {
protected:
    using testhelpers::LevelWorld::Run;  // not the test's own Run

    // Stored settings a test wants in place before the hero is made.
    virtual void BeforeLoad() {}

    void SetUp() override {
        LoadContent();
        game::UIManager::PlayGame = false;
        game::UIManager::showIntersTimer = 0;
        game::GameManager::Level = 0;
        game::Home::mapID = 1;
        game::Spawn::amountEnemies = 0;
        game::Spawn::boss = false;
        BeforeLoad();
        LoadScene(1);
        Run(0.3);  // armed (0.1 s) and scanning (0.2 s)
        game::UIManager::PlayGame = true;
    }

    game::Hero& hero() const { return *game::Hero::Singleton; }
    game::HeroBoost& boosts() const { return *game::HeroBoost::Singleton; }
    game::Detection& detection() const { return *hero().script.detection; }
    platform::SceneObject* weapon() const { return hero().script.heroTypeOfWeapon->weapon.get(); }

    // A copy of a shipped template at `at`, as the spawner places one.
    platform::Ref<platform::SceneObject> Place(std::string_view templateName, platform::Vec3 at) {
        const platform::SceneObject* tree = world.FindTemplate(templateName);
        EXPECT_NE(tree, nullptr) << templateName;
        return &world.Instantiate(*tree, at, platform::Quat::Identity());
    }
    // A shipped Academic that stands where it is put and does no harm.
    game::Enemy& AddEnemy(platform::Vec3 at, float health = 1000) {
        auto tree = world.FindTemplate("Enemy_Academic")->Clone();
        testhelpers::EnemyTuning{.health = health, .damage = 0, .speedMove = 0}.ApplyTo(
            *tree->GetComponent<game::Enemy>());
        tree->transform().SetPosition(at);
        return *world.Adopt(std::move(tree)).GetComponent<game::Enemy>();
    }
    // Holds the stick; with no speed the hero counts as running without leaving its place.
    void HoldStick(float h, float v) {
        hero().floatingValue.speedMove = 0;
        hero().script.floatingJoystick->joystick->SetValue({h, v});
    }
};

}  // namespace herotest
