#include "core/GameManager.h"

#include <optional>

#include "core/CheckedMath.h"
#include "enemies/Spawn.h"
#include "platform/io/Store.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"
#include "weapons/PoolBullet.h"

namespace game {

int32_t GameManager::Level = 0;
int32_t GameManager::PriceNextMap = 0;
int32_t GameManager::PriceUpgradeHero = 0;
bool GameManager::PricesStarted = false;
int32_t GameManager::Coin = 0;
int32_t GameManager::gold = 0;
platform::Ref<GameManager> GameManager::Singleton;
ActionList GameManager::AllDeathEnemy;

void GameManager::SetGold(int32_t value) {
    gold = value;
    if (!platform::World::HasCurrent()) return;
    platform::Store& store = platform::World::Current().store();
    store.SetInt("Coin", value);
    store.Flush();
}

bool GameManager::TrySpendGold(int32_t price) {
    const std::optional<int32_t> left = CheckedMath::Pay(gold, price);
    if (!left) return false;
    SetGold(*left);
    return true;
}

void GameManager::Awake() {
    Singleton = this;
    if (!PricesStarted) {
        PriceNextMap = prices.nextMapStart;
        PriceUpgradeHero = prices.upgradeHeroStart;
        PricesStarted = true;
    }
}

void GameManager::RaisePriceNextMap() {
    if (const GameManager* g = Singleton.get()) PriceNextMap = CheckedMath::Add(PriceNextMap, g->prices.nextMapStep);
}

void GameManager::RaisePriceUpgradeHero() {
    if (const GameManager* g = Singleton.get())
        PriceUpgradeHero = CheckedMath::Add(PriceUpgradeHero, g->prices.upgradeHeroStep);
}

void GameManager::Start() {
    _uiManager = UIManager::Singleton;
    _amountDeadEnemies = 0;
}

void GameManager::DeadEnemy(bool isBoss, int32_t gold) {
    if (!UIManager::PlayGame) return;
    _amountDeadEnemies = CheckedMath::Add(_amountDeadEnemies, 1);
    // Earnings saturate at the int32 maximum: a purse that wrapped would turn a rich run negative.
    Coin = CheckedMath::Add(Coin, gold);
    if (UIManager* ui = _uiManager.get()) ui->AdvanceEnemyBar();
    // Equality, after every counted kill: enemies added during a wave raise amountEnemies, and
    // they must die too before the wave ends.
    if (_amountDeadEnemies != Spawn::amountEnemies) return;
    if (!isBoss && !Spawn::boss) {
        // The ordinary wave is over: the enemies' bullet lists of the pool are emptied.
        PoolBullet::Clear();
        _amountDeadEnemies = 0;
        // Its first step sets amountEnemies to the boss total and boss to true before returning.
        if (Spawn* spawn = Spawn::Singleton.get()) spawn->Boss();
        if (UIManager* ui = _uiManager.get()) ui->NullAmountEnemy();
    } else {
        AllDeathEnemy.Invoke();
    }
}

void GameManager::Prices::Describe(platform::Describer<Prices>& d) {
    d.Field("nextMapStart", &Prices::nextMapStart).NotNegative();
    d.Field("nextMapStep", &Prices::nextMapStep).NotNegative();
    d.Field("upgradeHeroStart", &Prices::upgradeHeroStart).NotNegative();
    d.Field("upgradeHeroStep", &Prices::upgradeHeroStep).NotNegative();
}

void GameManager::Describe(platform::Describer<GameManager>& d) {
    d.Field("prices", &GameManager::prices);
    d.Field("_uiManager", &GameManager::_uiManager);
    d.Field("_amountDeadEnemies", &GameManager::_amountDeadEnemies);
    d.Property<int32_t>(
        "amountDeadEnemies", [](const GameManager& g) { return g.amountDeadEnemies(); },
        [](GameManager& g, int32_t v) { g.SetAmountDeadEnemies(v); });
}

}  // namespace game
