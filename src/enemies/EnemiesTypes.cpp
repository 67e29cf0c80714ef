/*
 * Makes the enemy components, two of the spawner's statics and the wave record type known by name.
 * Components and statics go into the shared registry, while the record type goes into the content
 * object passed in.
 */
#include "enemies/EnemiesTypes.h"

#include "data/Content.h"
#include "data/SpawnSO.h"
#include "enemies/Academic.h"
#include "enemies/AcademicImmortal.h"
#include "enemies/Blood.h"
#include "enemies/Enemy.h"
#include "enemies/Goon.h"
#include "enemies/Miner.h"
#include "enemies/MinerBomb.h"
#include "enemies/Operating.h"
#include "enemies/Poison.h"
#include "enemies/Pregnant.h"
#include "enemies/Spawn.h"
#include "enemies/Viper.h"
#include "platform/scene/Registry.h"
#include "platform/scene/ValueCodecs.h"

namespace game {

void RegisterEnemiesTypes(data::Content& content) {
    auto& registry = platform::Registry::Instance();
    registry.AddComponent<Enemy>("Enemy");
    registry.AddComponent<Academic>("Academic");
    registry.AddComponent<AcademicImmortal>("AcademicImmortal");
    registry.AddComponent<Operating>("Operating");
    registry.AddComponent<Pregnant>("Pregnant");
    registry.AddComponent<Goon>("Goon");
    registry.AddComponent<Miner>("Miner");
    registry.AddComponent<Viper>("Viper");
    registry.AddComponent<MinerBomb>("MinerBomb");
    registry.AddComponent<Poison>("Poison");
    registry.AddComponent<Spawn>("Spawn");
    registry.AddComponent<Blood>("Blood");
    // The statics are handed over by address, so the variable itself is registered and not its
    // value at this moment.
    registry.AddStatic("Spawn.amountEnemies", &Spawn::amountEnemies);
    registry.AddStatic("Spawn.boss", &Spawn::boss);
    // Add throws when the name differs from the type's kAssetType, so that constant itself is
    // passed.
    content.recordTypes().Add<SpawnSO>(SpawnSO::kAssetType);
}

}  // namespace game
