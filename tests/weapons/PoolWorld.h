#pragma once
// A level world for the bullet pool tests: the enemy tests' level (floor, game state, hero,
// spawner) with a bullet pool, an explosion manager whose effect groups show which kind went
// off, and a shooter with two spawn points. Debug lines are on and captured.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/WeaponSO.h"
#include "helpers/EnemiesWorld.h"
#include "platform/io/Log.h"
#include "platform/media/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "weapons/Bullet.h"
#include "weapons/Explosion.h"
#include "weapons/PoolBullet.h"

namespace pooltest {

using game::TypeOfExplosion;
using game::TypeOfWeapon;
using platform::Ref;
using platform::SceneObject;
using platform::Transform;
using platform::Vec3;

struct PoolWorld : testhelpers::EnemiesWorld {
    game::PoolBullet* pool = nullptr;
    game::Explosion* explosion = nullptr;
    SceneObject* shooter = nullptr;
    std::vector<Ref<Transform>> points;  // the shooter's two spawn points
    platform::log::Level savedLevel = platform::log::GetLevel();
    platform::LogCapture log;

    PoolWorld() {
        platform::log::SetLevel(platform::log::Level::Debug);
        game::PoolBullet::PlayerEnterMode();
        pool = &world.CreateObject("PoolBullet").AddComponent<game::PoolBullet>();

        SceneObject& manager = world.CreateObject("Explosion");
        for (const char* group : {"Fire", "Nothing", "Ice"}) {
            SceneObject& g = world.CreateObject(group, &manager);
            auto& effect = world.CreateObject(std::string(group) + "0", &g).AddComponent<platform::ParticleEffect>();
            effect.playOnAwake = false;
            effect.duration = 10;
            effect.Stop();
        }
        explosion = &manager.AddComponent<game::Explosion>();
        explosion->_radius = 0.1f;  // small enough to leave the test enemies alone

        shooter = &world.CreateObject("Shooter");
        shooter->transform().SetPosition({0, 1, 0});
        for (float x : {-0.5f, 0.5f}) {
            SceneObject& p = world.CreateObject(x < 0 ? "Point0" : "Point1", shooter);
            p.transform().SetLocalPosition({x, 0, 0});
            points.emplace_back(&p.transform());
        }
        Step();
        log.Drain();
    }
    ~PoolWorld() {
        platform::log::SetLevel(savedLevel);
        game::PoolBullet::PlayerEnterMode();
    }

    // A record of `kind` with a bullet template of its own (a small trigger sphere).
    game::WeaponSO Record(TypeOfWeapon kind, float intervalAttack = 2, float damage = 5, float speed = 5,
                          bool isPlayer = true, TypeOfExplosion explosionKind = TypeOfExplosion::Nothing) {
        const std::string name = "Bullet" + std::to_string(++_templates);
        auto tree = std::make_unique<SceneObject>(name);
        auto& c = tree->AddComponent<platform::Collider>();
        c.SetTrigger(true);
        c.SetRadius(0.2f);
        auto& b = tree->AddComponent<game::Bullet>();
        b._isPlayer = isPlayer;
        b._isEnemy = !isPlayer;
        b._typeOfExplosion = explosionKind;
        tree->SetActive(false);
        game::WeaponSO r;
        r.typeOfWeapon = kind;
        r.bullet = AddTemplate(std::move(tree));
        r.damage = damage;
        r.intervalAttack = intervalAttack;
        r.speedBullet = speed;
        return r;
    }

    static game::PoolBullet::BulletList& List(TypeOfWeapon kind) {
        return game::PoolBullet::TypeOfBullets.at(static_cast<size_t>(kind));
    }
    // Which effect groups of the explosion manager are playing ("Fire", "Nothing", "Ice").
    std::vector<std::string> Exploded() const {
        std::vector<std::string> out;
        for (Transform* g : explosion->transform().children())
            if (g->GetChild(0)->object().GetComponent<platform::ParticleEffect>()->isPlaying())
                out.push_back(g->object().name());
        return out;
    }
    size_t LinesWith(const std::string& text) {
        const auto lines = log.Drain();
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }

private:
    int _templates = 0;
};

}  // namespace pooltest
