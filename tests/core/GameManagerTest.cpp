/*
 * Checks how enemy kills turn into coins, a boss wave and the end of the round, and how the stored
 * gold balance is spent and saved. The fixture builds a tiny level in which a spawner, the game
 * manager and a watcher share one object, and tests report kills by calling the manager directly.
 * Progress is seen through static counters of the spawner and manager and through the watcher's
 * count of end-of-round raises. Those statics are shared by the whole process, so they are reset
 * around each fixture test. The gold tests use a world of their own with a store in a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/GameManager.h"
#include "data/Content.h"
#include "data/SpawnSO.h"
#include "enemies/Spawn.h"
#include "helpers/TempFolder.h"
#include "platform/io/Store.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Registry.h"
#include "platform/scene/World.h"
#include "round/UIManager.h"

using game::GameManager;
using game::Spawn;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Counts the raises of AllDeathEnemy.
class RoundWatcher : public platform::Component {
public:
    int won = 0;
    void Won() { ++won; }
    // AllDeathEnemy is static and can outlive this component, so each subscription is paired with
    // a removal. The removal binds a new action, which matches by method and object.
    void OnEnable() override { GameManager::AllDeathEnemy.Add(game::Action::Bind<&RoundWatcher::Won>(*this)); }
    void OnDisable() override { GameManager::AllDeathEnemy.Remove(game::Action::Bind<&RoundWatcher::Won>(*this)); }
};

// A level scene reduced to what the kill accounting touches: the game state, a spawner with
// one wave record whose boss wave holds `bosses` academic bosses, and a listener of the end.
class GameManagerTest : public ::testing::Test {
protected:
    // The template has to exist before FindTemplate looks it up, and the spawner needs its record
    // and bosses before the step that runs Start. Statics are cleared first so that Start does not
    // see values from an earlier test.
    void SetUp() override {
        ResetStatics();
        world.AddTemplate("Boss0", std::make_unique<platform::SceneObject>("Boss0"));
        auto record = std::make_shared<game::SpawnSO>();
        record->name = "Level1";
        record->_amount.enemies.academic = 3;
        // This is the boss wave size: the enemy count becomes 2 when the boss wave starts.
        record->_amount.enemies.academicB = 2;
        auto& level = world.CreateObject("Level");
        spawn = &level.AddComponent<Spawn>();
        spawn->_enemySpawnSO.push_back({record, record->name});
        platform::TemplateRef boss;
        boss.name = "Boss0";
        boss.tree = world.FindTemplate("Boss0");
        // All four slots hold the same template, so whichever one the spawner picks, the boss
        // carries the name that Bosses() counts.
        spawn->_enemiesBoss = {boss, boss, boss, boss};
        manager = &level.AddComponent<GameManager>();
        watcher = &level.AddComponent<RoundWatcher>();
        world.Step(kStep);  // Start
    }
    void TearDown() override { ResetStatics(); }
    static void ResetStatics() {
        game::UIManager::PlayGame = false;
        Spawn::amountEnemies = 0;
        Spawn::boss = false;
        GameManager::Coin = 0;
        GameManager::Level = 0;
    }
    // Adds each comparison as 0 or 1. The template itself is not among the world's objects, since
    // a test without a boss wave expects 0 here.
    int Bosses() const {
        int n = 0;
        for (platform::SceneObject* o : world.objects()) n += o->name() == "Boss0";
        return n;
    }

    platform::World world;
    Spawn* spawn = nullptr;
    GameManager* manager = nullptr;
    RoundWatcher* watcher = nullptr;
};

TEST_F(GameManagerTest, AKillWhileNoRoundIsPlayedCountsNothingAndPaysNothing) {
    // With a wave of one, either kill below would finish a wave if it were counted, so a missing
    // PlayGame check would show at once.
    Spawn::amountEnemies = 1;
    manager->DeadEnemy(false, 40);
    manager->DeadEnemy(true, 40);
    EXPECT_EQ(manager->amountDeadEnemies(), 0);
    EXPECT_EQ(GameManager::Coin, 0);
    EXPECT_FALSE(Spawn::boss);
    EXPECT_EQ(watcher->won, 0);
}

TEST_F(GameManagerTest, TheLastOrdinaryKillStartsTheBossWaveAndTheLastBossKillEndsTheRound) {
    game::UIManager::PlayGame = true;
    // Set by hand in place of a spawned wave: the kill count is compared with this number, so no
    // enemy objects are needed.
    Spawn::amountEnemies = 3;
    manager->DeadEnemy(false, 10);
    manager->DeadEnemy(false, 10);
    EXPECT_EQ(manager->amountDeadEnemies(), 2);
    EXPECT_FALSE(Spawn::boss);

    manager->DeadEnemy(false, 10);
    // The boss routine's first step ran inside the call: the boss count is the wave size.
    EXPECT_EQ(manager->amountDeadEnemies(), 0);
    EXPECT_TRUE(Spawn::boss);
    EXPECT_EQ(Spawn::amountEnemies, 2);
    // Only the first of the two bosses exists so far, although the wave size is already 2. The
    // round's end therefore depends on the announced size and not on the bosses present.
    EXPECT_EQ(Bosses(), 1);
    EXPECT_EQ(GameManager::Coin, 30);

    // Boss kills are compared with the boss count only.
    manager->DeadEnemy(true, 100);
    EXPECT_EQ(watcher->won, 0);
    manager->DeadEnemy(true, 100);
    EXPECT_EQ(watcher->won, 1);
    EXPECT_EQ(GameManager::Coin, 230);
}

TEST_F(GameManagerTest, ABossKillReachingTheWaveSizeEndsTheRoundEvenBeforeTheSpawnerSaysBoss) {
    game::UIManager::PlayGame = true;
    Spawn::amountEnemies = 1;
    // The kill's own boss flag picks the comparison, not Spawn::boss: 1 of 1 is reached, so the
    // round ends and no boss wave starts.
    manager->DeadEnemy(true, 5);
    EXPECT_EQ(watcher->won, 1);
    EXPECT_FALSE(Spawn::boss);
    EXPECT_EQ(Bosses(), 0);
}

TEST_F(GameManagerTest, AnEnemyAddedDuringTheWaveMustDieTooBeforeTheWaveEnds) {
    game::UIManager::PlayGame = true;
    Spawn::amountEnemies = 2;
    manager->DeadEnemy(false, 1);
    // The size grows from 2 to 3 with one enemy dead. The second kill makes 2 of 3 and the third
    // completes the wave.
    Spawn::amountEnemies += 1;  // a Pregnant's child
    manager->DeadEnemy(false, 1);
    EXPECT_FALSE(Spawn::boss);
    manager->DeadEnemy(false, 1);
    EXPECT_TRUE(Spawn::boss);
}

TEST_F(GameManagerTest, AssigningTheKillCountRestartsIt) {
    game::UIManager::PlayGame = true;
    Spawn::amountEnemies = 5;
    manager->DeadEnemy(false, 0);
    // The assigned 7 is not kept. The setter puts the count, here 1, back to 0.
    manager->SetAmountDeadEnemies(7);
    EXPECT_EQ(manager->amountDeadEnemies(), 0);
}

TEST_F(GameManagerTest, PayoutsAtTheInt32EdgeSaturateTheRunsGoldAndTheKillCount) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Payouts are applied one after another from coin, so a row can show what happens after the
    // limit is hit: 100 - 30 + 5 gives 75, and kMin + 1 - 5 stops at kMin.
    struct Case {
        int32_t coin;
        std::vector<int32_t> payouts;
        int32_t expected;
    };
    const Case cases[] = {
        {0, {kMax, kMax}, kMax},  // wrapped, this was -2
        {kMax - 5, {10}, kMax},
        {kMax, {-1}, kMax - 1},   // saturation is not sticky
        {kMin + 1, {-5}, kMin},
        {100, {-30, 5}, 75},
    };
    game::UIManager::PlayGame = true;
    // The kill count runs on through the rows and reaches 7 in total, far below this size.
    Spawn::amountEnemies = kMax;  // no wave ends here
    for (const Case& c : cases) {
        GameManager::Coin = c.coin;
        for (int32_t gold : c.payouts) manager->DeadEnemy(false, gold);
        EXPECT_EQ(GameManager::Coin, c.expected) << "from " << c.coin;
    }
    Spawn::amountEnemies = 5;  // a count left above the wave size by the console
    // Written to the field directly because the setter would reset it. The two kills go from kMax
    // - 1 to kMax and then stay. A count beyond the wave size of 5 does not end the wave either,
    // since that would have restarted it at 0.
    manager->_amountDeadEnemies = kMax - 1;
    manager->DeadEnemy(false, 0);
    manager->DeadEnemy(false, 0);
    EXPECT_EQ(manager->amountDeadEnemies(), kMax) << "the kill count holds at the top";
    EXPECT_EQ(watcher->won, 0);
}

TEST(GameManagerGold, APurchasePaysItsPriceOrIsRefusedLeavingTheBalanceAndTheStoreAlone) {
    const testhelpers::TempFolder dir("core-spend");
    platform::World world;
    world.SetStore(platform::Store::Open(dir / "settings.db"));
    struct Case {
        int32_t balance, price;
        bool paid;
        int32_t after;
    };
    for (Case c : {Case{500, 500, true, 0}, Case{500, 100, true, 400}, Case{500, 501, false, 500},
                   Case{500, -100, false, 500}, Case{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                                                     false, std::numeric_limits<int32_t>::max()}}) {
        GameManager::SetGold(c.balance);
        EXPECT_EQ(GameManager::TrySpendGold(c.price), c.paid) << c.balance << " pays " << c.price;
        EXPECT_EQ(GameManager::Gold(), c.after);
        // The default of -1 is no row's expected balance, so a missing key cannot pass for a
        // stored 0. Refused purchases must leave the value written by SetGold.
        EXPECT_EQ(world.store().GetInt("Coin", -1), c.after);
    }
    GameManager::SetGold(0);
}

TEST(GameManagerGold, EveryChangeOfTheBalanceIsStoredUnderCoinAndFlushedAtOnce) {
    const testhelpers::TempFolder dir("core-gold");
    {
        platform::World world;
        world.SetStore(platform::Store::Open(dir / "settings.db"));
        GameManager::SetGold(250);
        EXPECT_EQ(GameManager::Gold(), 250);
        EXPECT_EQ(world.store().GetInt("Coin", -1), 250);
        // Another reader of the same file sees it without the first store closing.
        platform::Store other(dir / "settings.db");
        EXPECT_EQ(other.GetInt("Coin", -1), 250);

        // The console writes through the same property.
        data::Content content;
        game::RegisterCoreTypes(content);
        platform::Registry::Instance().FindStatic("GameManager.Gold")->set(platform::Json(75));
        EXPECT_EQ(world.store().GetInt("Coin", -1), 75);
        EXPECT_EQ(platform::Registry::Instance().FindStatic("GameManager.Gold")->get(), platform::Json(75));
    }
    GameManager::SetGold(0);
}

TEST_F(GameManagerTest, TheConsoleReportsAKillWithItsBossFlagAndGoldOrRefusesBadWords) {
    data::Content content;
    game::RegisterCoreTypes(content);
    const platform::StaticOperationInfo* op = platform::Registry::Instance().FindOperation("GameManager.DeadEnemy");
    ASSERT_NE(op, nullptr);
    game::UIManager::PlayGame = true;
    // A wave of nine keeps the single accepted kill from ending it, so the count stays readable as
    // 1.
    Spawn::amountEnemies = 9;
    op->call("false 12");
    EXPECT_EQ(GameManager::Coin, 12);
    EXPECT_EQ(manager->amountDeadEnemies(), 1);
    // The words cover nothing at all, a missing gold amount, a flag that is no boolean, an amount
    // that is no number, and one word too many. The count checked afterwards shows that a refused
    // call reports no kill.
    for (const char* bad : {"", "false", "maybe 3", "true x", "true 3 4"})
        EXPECT_THROW(op->call(bad), platform::FieldError) << "'" << bad << "'";
    EXPECT_EQ(manager->amountDeadEnemies(), 1);
}

}  // namespace
