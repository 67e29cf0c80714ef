#pragma once
// The shared game state and the kill accounting of a level scene. The statics live for the
// whole process and survive scene loads; every level subsystem reads them directly. The
// component (one per level scene) counts the kills of the current wave and decides when the
// ordinary wave, the boss wave and so the round are over.

#include <cstdint>

#include "core/dispatch/ActionList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"

namespace game {

class UIManager;

class GameManager final : public platform::Component {
public:
    // --- Shared state -------------------------------------------------------------------------
    static int32_t Level;             // index of the level in the map's wave records
    static int32_t PriceNextMap;      // gold, raised by each next-map purchase
    static int32_t PriceUpgradeHero;  // gold, raised by each in-round upgrade
    // The prices live for the process: the first level scene's GameManager starts them from its
    // authored values, and later scenes keep what the purchases raised them to.
    static bool PricesStarted;
    static int32_t Coin;              // gold earned by kills this run and not yet banked; not stored
    static platform::Ref<GameManager> Singleton;  // this level scene's GameManager, set in Awake
    // Raised when the last enemy of a boss wave dies; the level HUD answers with the won panel.
    static ActionList AllDeathEnemy;

    // The gold balance. Every change is written to the stored key "Coin" and flushed at once,
    // so the key always holds the balance.
    static int32_t Gold() { return gold; }
    static void SetGold(int32_t value);
    // A purchase: pays `price` out of the balance (stored and flushed like SetGold) and answers
    // true, or refuses a price that cannot be paid (negative, or above the balance), changing
    // nothing. Every purchase of the shop and the round's choices goes through here.
    static bool TrySpendGold(int32_t price);

    // --- The component ------------------------------------------------------------------------
    // The authored prices of the finish panels' purchases, in gold.
    struct Prices {
        int32_t nextMapStart = 0;      // the first next-map purchase of the process
        int32_t nextMapStep = 0;       // added after each next-map purchase
        int32_t upgradeHeroStart = 0;  // the first in-round upgrade of the process
        int32_t upgradeHeroStep = 0;   // added after each in-round upgrade
        static void Describe(platform::Describer<Prices>& d);
    };
    Prices prices;
    platform::Ref<UIManager> _uiManager;  // the level HUD, linked before the first frame
    int32_t _amountDeadEnemies = 0;       // kills counted in the current wave (ordinary or boss)

    // Reading gives the wave's kills; assigning restarts the count (the round flow assigns 0).
    int32_t amountDeadEnemies() const { return _amountDeadEnemies; }
    void SetAmountDeadEnemies(int32_t) { _amountDeadEnemies = 0; }

    void Awake() override;
    void Start() override;

    // Each enemy object destroyed while the game runs reports itself once, with its boss flag
    // and its gold reward. Ignored while no round is played. Coin and the kill count saturate
    // at the int32 ends rather than wrap.
    void DeadEnemy(bool isBoss, int32_t gold);

    // The finish panels' purchases, after they are paid: each price rises by its authored step
    // (saturating). Without a GameManager in the scene the price stays.
    static void RaisePriceNextMap();
    static void RaisePriceUpgradeHero();

    static void Describe(platform::Describer<GameManager>& d);

private:
    static int32_t gold;  // the balance behind Gold
};

}  // namespace game
