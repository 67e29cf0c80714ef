#pragma once
// The wave spawner of a level scene: places the level's regular wave, then (asked by the game
// state) its boss wave, and the pickups with the level's weapon pickup, at random points of a
// rectangle centred on the world origin. Owns the level's wave records and the templates.
//
// The round flow starts InstantiateEnemy and InstantiateBoost as routines of its own object
// when a level begins; GameManager::DeadEnemy calls Boss when the regular wave is cleared; the
// hero's pickup trigger calls FlamethrowerNum for each flamethrower taken.

#include <cstdint>
#include <memory>
#include <vector>

#include "data/SpawnSO.h"
#include "platform/math/Math.h"
#include "platform/routines/Routine.h"
#include "platform/scene/AssetRef.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateRef.h"

namespace game {

class Spawn final : public platform::Component {
public:
    // Size of the current wave: the regular total, then the boss total; raised by one for each
    // enemy a Pregnant adds. Read by the game state and the enemy counter.
    static int32_t amountEnemies;
    // The current level's boss wave has begun; cleared by the round flow for the next level.
    static bool boss;
    static platform::Ref<Spawn> Singleton;  // set in Awake

    // --- Authored in the scene (declaration order of the data model) -----------------------
    std::vector<platform::AssetRef<SpawnSO>> _enemySpawnSO;  // one per level, indexed by Level
    std::vector<platform::TemplateRef> _enemies;      // regular templates, in Type() order
    std::vector<platform::TemplateRef> _enemiesBoss;  // boss templates 0..3, in TypeOfBoss() order
    std::vector<platform::TemplateRef> _boosts;       // pickups, in the nested Boost's Type() order
    float maxDistanceX = 0;  // half width of the placement rectangle along world x, metres
    float maxDistanceZ = 0;  // half depth along world z, metres
    int32_t flamethrowerNum = 0;  // lowered 17 s after each flamethrower pickup is taken
    std::vector<platform::Ref<platform::SceneObject>> flamethrowerList;  // this level's flamethrowers
    // Most enemies alive in the scene at once that still leaves room for a Pregnant's offspring:
    // an offspring that would go beyond it is not placed and does not raise the wave. The waves
    // themselves are never held back, so every wave can still be finished. 0 or less: no
    // offspring at all. Authored in the scene; a scene that leaves it out gets the default.
    static constexpr int32_t kDefaultMaxLiveEnemies = 64;
    int32_t maxLiveEnemies = kDefaultMaxLiveEnemies;

    const std::vector<platform::AssetRef<SpawnSO>>& enemySpawnSO() const { return _enemySpawnSO; }
    const std::vector<platform::TemplateRef>& enemies() const { return _enemies; }

    void Awake() override;

    // Enemies in the scene not yet destroyed (dying and not yet started ones included).
    int32_t LiveEnemies() const;
    // A Pregnant asks before it places an offspring: true while LiveEnemies() < maxLiveEnemies.
    bool HasRoomForOffspring() const;

    // Routines; the round flow starts the first two on its own object, Boss starts the third
    // here. Each keeps the record of the level it began in.
    platform::Routine InstantiateEnemy();
    platform::Routine InstantiateBoost();
    platform::Routine InstantiateBoss();
    void Boss();
    void FlamethrowerNum();
    platform::Routine IEFlamethrowerNum();

    static void Describe(platform::Describer<Spawn>& d);

private:
    // The record of the current level, or null (with an error line) when Level is no index of
    // the list.
    std::shared_ptr<const SpawnSO> CurrentRecord(const char* routine) const;
    platform::Vec3 RandomPoint();
    // Copies a template to a random point; null (with an error line) when there is none.
    platform::SceneObject* Place(const std::vector<platform::TemplateRef>& list, size_t i, const char* what);
    platform::SceneObject* Place(const platform::TemplateRef& t, const char* what);
};

}  // namespace game
