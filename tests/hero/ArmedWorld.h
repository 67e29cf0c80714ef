#pragma once
// The armed hero shared by the weapon and contact volume tests.

#include <memory>
#include <string>
#include <vector>

#include "data/WeaponSO.h"
#include "helpers/EnemiesWorld.h"
#include "hero/HeroTurret.h"
#include "hero/HeroTypeOfWeapon.h"
#include "platform/io/Store.h"
#include "platform/physics/Collider.h"
#include "weapons/Bullet.h"
#include "weapons/Explosion.h"
#include "weapons/PoolBullet.h"

namespace herotest {

using testhelpers::EnemiesWorld;
using game::Enemy;
using game::Hero;
using game::HeroTurret;
using game::HeroTypeOfWeapon;
using game::TypeOfWeapon;
using game::WeaponSO;
using platform::SceneObject;
using platform::Vec3;

constexpr uint32_t kEnemyMask = 1u << 8;
constexpr uint32_t kItemMask = 1u << 10;

struct Options {
    int curWeapon = 0;
    int heroLevel = 0;
    float interval = 0.5f;
    int plasmaMuzzles = 2;
};

// A level world whose hero is armed the way the hero template arms it: a weapon mount, the
// weapon and targeting siblings, and records for Pistol, Revolver and Plasma (and one the hero
// cannot fire). The stored settings are written before the siblings' first frame.
struct ArmedWorld {
    EnemiesWorld level{2, 500};
    HeroTypeOfWeapon* arms = nullptr;
    HeroTurret* turret = nullptr;
    platform::Transform* mount = nullptr;
    std::vector<platform::AssetRef<WeaponSO>> records;

    explicit ArmedWorld(Options o = Options()) {
        platform::World& world = level.world;
        world.store().SetInt("curWeapon", o.curWeapon);
        world.store().SetInt("HeroLevel", o.heroLevel);
        world.CreateObject("PoolBullet").AddComponent<game::PoolBullet>();
        auto& explosion = world.CreateObject("Explosion").AddComponent<game::Explosion>();
        explosion.layerEnemy = kEnemyMask;
        explosion.layerItem = kItemMask;

        const platform::TemplateRef bulletRef = level.Shipped("Bullet_Pistol");

        auto add = [&](const char* name, TypeOfWeapon kind, int muzzles) {
            auto model = std::make_unique<SceneObject>(std::string("TestWeapon_") + name);
            for (int i = 0; i < muzzles; ++i) model->CreateChild("Muzzle" + std::to_string(i));
            auto r = std::make_shared<WeaponSO>();
            r->typeOfWeapon = kind;
            r->bullet = bulletRef;
            r->weapon = level.AddTemplate(std::move(model));
            r->damage = 3;
            r->intervalAttack = o.interval;
            r->speedBullet = 1;  // 2 units a second: a shot stays in the air for seconds
            records.push_back({r, name});
        };
        add("Pistol", TypeOfWeapon::Pistol, 1);
        add("Revolver", TypeOfWeapon::Revolver, 1);
        add("Plasma", TypeOfWeapon::Plasma, o.plasmaMuzzles);
        add("Raketa", TypeOfWeapon::Raketa, 1);

        Hero& hero = *level.hero;
        hero.floatingValue.timerCheckEnemy = 0.3f;
        hero.floatingValue.speedMove = 0.6f;
        mount = &world.CreateObject("PointWeapon", &hero.object()).transform();
        hero.pointWeapon = {mount};
        hero.weaponSO = {records[0], records[1], records[2], records[3]};
        arms = &hero.object().AddComponent<HeroTypeOfWeapon>();
        turret = &hero.object().AddComponent<HeroTurret>();
        hero.script.heroTypeOfWeapon = arms;
        hero.script.heroTurret = turret;
    }

    Hero& hero() { return *level.hero; }
    void Run(float seconds) { level.Run(seconds); }
    void Step(int frames = 1) { level.Step(frames); }
    int FlyingBullets() const {
        std::vector<game::Bullet*> all;
        level.world.FindComponents(all, false);
        return static_cast<int>(all.size());
    }
    // An Academic that stands where it is put.
    Enemy& AddEnemy(Vec3 at, float health = 1000) {
        return level.AddEnemy("Enemy_Academic", at, {.health = health, .speedMove = 0});
    }
};

}  // namespace herotest
