#pragma once
// A level in combat, shared by the combat and horde benchmarks: `enemies` chasing the hero over
// the walkable mesh, every 15th a Goon firing its rockets at the hero from the shared pool, and
// the hero's muzzle keeping `bullets` pooled pistol bullets in flight. The hero walks up and
// down just past the arena's east edge, so the horde presses against the edge from the west and
// the open side stays clear. Each frame it fires up to bullets / 75 shots until the count in
// flight is back at `bullets` (a steady stream, as a hero firing all the time makes, rather
// than bursts from one point): one in ten at the next enemy (the volleys, which hit within a
// few frames), the others fanned out over the open ground beyond the edge, where they fly for
// about three seconds. Hits, arrivals, plain puffs and the Goons' fire blasts all run through
// the pool and the explosion manager's effect sets. The layers are held apart as the maps hold
// them.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchLevel.h"
#include "data/WeaponSO.h"
#include "enemies/Blood.h"
#include "enemies/Goon.h"
#include "enemies/Spawn.h"
#include "hero/Hero.h"
#include "platform/media/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"
#include "weapons/Bullet.h"
#include "weapons/Explosion.h"
#include "weapons/PoolBullet.h"

namespace benchlevel {

class CombatLevel {
public:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr int kGoonEvery = 15;

    // The horde starts on `rings` rings from 14 m out (one metre apart), spread round the centre.
    CombatLevel(int enemies, int bullets, int rings = 10) : _bullets(bullets) {
        StartRound(1 << 30);  // no kill ends the wave here
        BuildLevel(world);
        world.CreateObject("UIManager").AddComponent<game::UIManager>();
        world.CreateObject("PoolBullet").AddComponent<game::PoolBullet>();
        // The maps' own table of layers held apart: shots have nothing to say to each other, nor
        // the enemies' shots to enemies, nor the hero's to the hero.
        world.Instantiate(*Shipped(world, "TriggerLayers").get());
        platform::SceneObject& explosionObject = world.CreateObject("Explosion");
        EffectGroup(explosionObject, "Fire", 16, "fire");
        EffectGroup(explosionObject, "Nothing", 16, "smoke");
        EffectGroup(explosionObject, "Ice", 4, "ice");
        EffectGroup(explosionObject, "Bubble", 1, "bubble");
        auto& explosion = explosionObject.AddComponent<game::Explosion>();
        explosion._power = 5;
        explosion._radius = 3;
        explosion.layerEnemy = 1u << 8;
        platform::SceneObject& bloodObject = world.CreateObject("Blood");
        for (int k = 0; k < 4; ++k) world.CreateObject("Pool" + std::to_string(k), &bloodObject);
        bloodObject.AddComponent<game::Blood>();

        _hero = &world.CreateObject("Hero");
        _hero->SetLayer(9);
        auto& hero = _hero->AddComponent<game::Hero>();
        hero.floatingValue._health = 1e9f;
        auto& heroCollider = _hero->AddComponent<platform::Collider>();
        heroCollider.SetShape(platform::ColliderShape::Capsule);
        heroCollider.SetCenter({0, 0.9f, 0});
        heroCollider.SetRadius(0.4f);
        heroCollider.SetHeight(1.8f);
        platform::SceneObject& muzzle = world.CreateObject("HeroMuzzle", _hero);
        muzzle.transform().SetLocalPosition({0, 1.2f, 0.5f});
        _muzzle = &muzzle.transform();

        auto rockets = Weapon(game::TypeOfWeapon::GoonRaketa, "GoonRaketa", 0.5f, 6);
        _pistol = Weapon(game::TypeOfWeapon::Pistol, "Pistol", 0, 5);
        const platform::AssetRef<game::WeaponSO> rocketRef{rockets, "GoonRaketa"};

        for (int i = 0; i < enemies; ++i) {
            const bool goon = i % kGoonEvery == 0;
            auto tree = EnemyTree(world, goon ? "Enemy_Goon" : "Enemy_Academic", i, 1e9f);
            if (goon) tree->GetComponent<game::Goon>()->_weaponSO = rocketRef;
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(enemies);
            const float radius = 14.0f + static_cast<float>(i % rings);
            tree->transform().SetPosition({radius * std::cos(angle), 0, radius * std::sin(angle)});
            _enemies.push_back(&world.Adopt(std::move(tree)));
        }

        // The hero's list: 15 bullets per pass-set at interval 0, filled up to `bullets`.
        const std::vector<platform::Ref<platform::Transform>> heroMuzzles{_muzzle};
        while (static_cast<int>(game::PoolBullet::Count(kPistolList)) < bullets)
            game::PoolBullet::BulletInstan(*_pistol, heroMuzzles);
        _total = static_cast<double>(game::PoolBullet::Count(kPistolList));
        _perFrame = std::max(1, bullets / 75);
    }

    // One frame: the hero moves and fires, then the world steps. Gives the bullets in flight
    // as the frame began.
    double Step() {
        const float t = static_cast<float>(_frame++) * kDt;
        _hero->transform().SetPosition({kHeroX, 0, 10 * std::sin(0.3f * t)});
        for (int n = 0; n < _perFrame && inFlight() < _bullets; ++n, ++_shot) {
            platform::Vec3 target;
            if (_shot % 10 == 0) {
                target = _enemies[_aim]->transform().position();
                _aim = (_aim + 1) % _enemies.size();
            } else {
                const float spread = std::fmod(0.618f * static_cast<float>(_shot), 1.0f) * 2 - 1;
                target = {kHeroX + kFanDistance, 0, 0.5f * kFanDistance * spread};
            }
            game::PoolBullet::BulletDeq(*_pistol, _muzzle, target);
        }
        const double flying = inFlight();
        world.Step(kDt);
        return flying;
    }

    double inFlight() const { return _total - static_cast<double>(game::PoolBullet::Count(kPistolList)); }
    double pooledBullets() const { return _total; }
    static double goonBullets() {
        return static_cast<double>(game::PoolBullet::Count(static_cast<int32_t>(game::TypeOfWeapon::GoonRaketa)));
    }

    platform::World world;

private:
    static constexpr float kHeroX = 31;  // just past the floor's east edge (x = 30), out of the horde's reach
    static constexpr float kFanDistance = 30;  // how far beyond the hero the fanned-out shots land
    static constexpr auto kPistolList = static_cast<int32_t>(game::TypeOfWeapon::Pistol);

    // A record of the shipped weapon and bullet templates of `kind`, firing at the benchmark's
    // own pace rather than the authored one.
    std::shared_ptr<game::WeaponSO> Weapon(game::TypeOfWeapon kind, const std::string& name, float interval,
                                           float speed) const {
        auto r = std::make_shared<game::WeaponSO>();
        r->typeOfWeapon = kind;
        r->weapon = Shipped(world, "Weapon_" + name);
        r->bullet = Shipped(world, "Bullet_" + name);
        r->damage = 1;
        r->intervalAttack = interval;
        r->speedBullet = speed;
        return r;
    }

    void EffectGroup(platform::SceneObject& parent, const std::string& name, int count, const char* kind) {
        platform::SceneObject& group = world.CreateObject(name, &parent);
        for (int i = 0; i < count; ++i) {
            auto& fx = world.CreateObject(name + std::to_string(i), &group).AddComponent<platform::ParticleEffect>();
            fx.kind = kind;
            fx.playOnAwake = false;
            fx.duration = 0.5f;
        }
    }

    int _bullets;
    double _total = 0;
    int _perFrame = 1;
    platform::SceneObject* _hero = nullptr;
    platform::Ref<platform::Transform> _muzzle;
    std::shared_ptr<game::WeaponSO> _pistol;
    std::vector<platform::SceneObject*> _enemies;
    int _frame = 0;
    size_t _aim = 0;
    int _shot = 0;
};

}  // namespace benchlevel
