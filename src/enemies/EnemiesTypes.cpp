#include "enemies/EnemiesTypes.h"

#include "data/Content.h"
#include "data/SpawnSO.h"
#include "enemies/Blood.h"
#include "enemies/Enemy.h"
#include "enemies/Spawn.h"
#include "platform/Registry.h"

namespace game {

void RegisterEnemiesTypes(data::Content& content) {
    auto& registry = platform::Registry::Instance();
    registry.AddComponent<Enemy>("Enemy");
    registry.AddComponent<Spawn>("Spawn");
    registry.AddComponent<Blood>("Blood");
    registry.AddStatic("Spawn.amountEnemies", &Spawn::amountEnemies);
    registry.AddStatic("Spawn.boss", &Spawn::boss);
    content.recordTypes().Add<SpawnSO>(SpawnSO::kAssetType);
}

}  // namespace game
