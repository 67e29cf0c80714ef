/*
 * Follows a round on the HUD from the tap, through the ordinary wave and the boss wave, to the won
 * or lost panel, along with the enemy bar, the kill tally and the interstitial timer. Tests drive
 * the real spawner and hero: the scene is loaded, the hero's fire is held, the wave is placed, and
 * enemies or the hero are then killed by direct damage. Because the round's state is static, it is
 * reset before each test, and values such as the level are set after Load, once the scene's
 * spawner can be asked for its levels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "data/Content.h"
#include "data/SpawnSO.h"
#include "enemies/Enemy.h"
#include "enemies/Spawn.h"
#include "helpers/LevelWorld.h"
#include "hero/Hero.h"
#include "hero/HeroTurret.h"
#include "menus/Home.h"
#include "platform/Builtins.h"
#include "platform/io/Store.h"
#include "platform/scene/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Bar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "round/UIManager.h"

using namespace game;
using platform::World;

namespace {

constexpr double kDt = 1.0 / 60;

// Map 1 as authored, loaded the way the runner loads it, with the shared state of a fresh
// process (the home screen would have set the level number to 1).
class RoundScene : public ::testing::Test, public testhelpers::LevelWorld {
protected:
    void SetUp() override {
        LoadContent();
        UIManager::PlayGame = false;
        UIManager::LevelText = 1;
        // The timer is static, so it could still hold seconds counted in an earlier test, and two
        // tests here compare it with the time they waited.
        UIManager::showIntersTimer = 0;
        GameManager::Level = 0;
        GameManager::Coin = 0;
        Spawn::amountEnemies = 0;
        Spawn::boss = false;
    }
    void Load() {
        LoadScene(1);
        ui = UIManager::Singleton.get();
        ASSERT_NE(ui, nullptr);
    }
    void Frames(int n) { Step(n); }
    void Seconds(double s) { LevelWorld::Run(s); }

    std::string Text(const char* path) const {
        auto* o = world.Find(path);
        if (!o) return "<no " + std::string(path) + ">";
        auto* t = o->GetComponent<platform::Text>();
        return t ? t->text : "<no text on " + std::string(path) + ">";
    }
    bool Active(const char* path) const {
        auto* o = world.Find(path);
        return o && o->activeInHierarchy();
    }
    std::vector<Enemy*> Enemies() const {
        std::vector<Enemy*> out;
        world.FindComponents(out, /*includeInactive=*/false);
        // Enemies on their way out are skipped. KillAll relies on this: otherwise it could strike
        // the same dead enemy again and count it twice.
        std::erase_if(out, [](Enemy* e) { return e->object().destroyPending(); });
        return out;
    }
    const SpawnSO::Enemies& Wave() const {
        return Spawn::Singleton->enemySpawnSO()[static_cast<size_t>(GameManager::Level)]->amount().enemies;
    }
    // Kills whatever the field holds, a frame apart, until nothing is left or `limit` is hit.
    int KillAll(int limit = 200) {
        // The limit matters as much as the empty field: a boss wave begins as soon as the ordinary
        // one is dead, so a caller that wants to stop between them passes the ordinary count. The
        // result counts blows, each meant to kill.
        int kills = 0;
        for (int i = 0; i < limit; ++i) {
            auto enemies = Enemies();
            if (enemies.empty()) break;
            enemies.front()->DoDamage(1e9f);
            ++kills;
            Frames(2);
        }
        return kills;
    }
    void TapAndPlaceWave() {
        // The hero shoots whatever walks into reach, and with pickups drawn on the same random
        // generator the wave may come close enough to be thinned before it stands whole: its
        // scan, begun 0.2 s after its first frame, is stopped before the tap.
        Seconds(0.25);
        // The scan is stopped only after the 0.25 second wait, because the turret switches it on
        // itself at 0.2 seconds and would undo an earlier stop.
        if (HeroTurret* turret = HeroTurret::Singleton.get()) turret->IsCheck(false);
        world.Find("tutor")->GetComponent<platform::Button>()->Click();
        WaitForEnemies(Wave().Amount());
    }
    // The wave is placed pass by pass, a few seconds apart.
    // A wave of dozens takes the best part of a minute; the hero, holding its fire, is kept
    // unhurt meanwhile so that the round is still on when the last one stands.
    void WaitForEnemies(int count) {
        Hero* hero = Hero::Singleton.get();
        if (hero) hero->immortal = true;
        // Gives up after 7200 frames, two minutes at sixty a second, without reporting it; the
        // callers compare the count themselves. The hero is made mortal again on this path too.
        for (int i = 0; i < 60 * 120 && static_cast<int>(Enemies().size()) < count; ++i) Frames(1);
        Frames(2);  // the last one placed has started too
        if (hero) hero->immortal = false;
    }
    // The first blow takes the last health, the next one finds none left and kills.
    void KillHero() {
        Hero::Singleton->DoDamage(-1e6f);
        Hero::Singleton->DoDamage(-1e6f);
    }

    UIManager* ui = nullptr;
};

TEST_F(RoundScene, OnMapOneTheHudWaitsForTheTapWhileTheInterstitialTimerRuns) {
    // Saved before the load, because the HUD takes the balance from the store when the scene
    // starts.
    world.store().SetInt("Coin", 250);
    Load();
    EXPECT_EQ(Text("levelText"), "第 1 波");
    EXPECT_EQ(Text("gold"), "250");
    EXPECT_EQ(GameManager::Gold(), 250);
    EXPECT_TRUE(Active("tutor"));
    EXPECT_TRUE(world.tweens().IsTweening(world.Find("tapToStart")->transform().object())) << "the hint pulses";
    Seconds(3);
    EXPECT_FALSE(UIManager::PlayGame);
    EXPECT_TRUE(Enemies().empty()) << "no enemy before the tap";
    // One frame is added to the three seconds for the time counted while loading; the tolerance of
    // 0.05 covers about three frames.
    EXPECT_NEAR(UIManager::showIntersTimer, 3 + kDt, 0.05);
}

TEST_F(RoundScene, OnTheOtherMapsTheRoundIsPlayedAtOnceWithoutTheOverlay) {
    Home::mapID = 2;
    Load();
    // Put back straight after the load, since this fixture's SetUp does not reset the map number
    // and later tests expect map 1.
    Home::mapID = 1;
    EXPECT_TRUE(UIManager::PlayGame);
    EXPECT_FALSE(Active("tutor"));
}

TEST_F(RoundScene, TheTapStartsTheRoundAndTheWaveIsPlacedAndCounted) {
    Load();
    TapAndPlaceWave();
    EXPECT_TRUE(UIManager::PlayGame);
    EXPECT_FALSE(Active("tutor"));
    EXPECT_EQ(static_cast<int>(Enemies().size()), Wave().Amount());
    EXPECT_EQ(Spawn::amountEnemies, Wave().Amount());
    EXPECT_EQ(Text("amountEnemies"), "0 / " + std::to_string(Wave().Amount()));
}

TEST_F(RoundScene, AWholeRoundEndsOnTheWonPanelWithTheTallyCountedUp) {
    Load();
    TapAndPlaceWave();
    const int ordinary = Wave().Amount();
    const int bosses = Wave().AmountBoss();
    // Stopping at exactly the ordinary count keeps the next blow from landing on a boss, so the
    // start of the boss wave can be checked first.
    ASSERT_EQ(KillAll(ordinary), ordinary);
    // The boss wave started in the same frame as the last ordinary kill.
    EXPECT_TRUE(Spawn::boss);
    EXPECT_EQ(Spawn::amountEnemies, bosses);
    EXPECT_EQ(Text("amountEnemies"), "0 / " + std::to_string(bosses));
    EXPECT_FLOAT_EQ(world.Find("amountEnemiesBar")->GetComponent<platform::Bar>()->fill(), 0);

    WaitForEnemies(bosses);
    ASSERT_EQ(static_cast<int>(Enemies().size()), bosses);
    const int coinBeforeBosses = GameManager::Coin;
    EXPECT_GT(coinBeforeBosses, 0) << "ordinary kills pay";
    KillAll(bosses);
    Frames(2);
    EXPECT_FALSE(UIManager::PlayGame);
    EXPECT_FALSE(Spawn::boss) << "cleared for the next level";
    ASSERT_TRUE(Active("win")) << "level 0 is not the map's last";
    EXPECT_FALSE(Active("success"));
    EXPECT_EQ(Text("win/buttons/coinText"), "已累计\n" + std::to_string(GameManager::Coin) + "金币");
    // Once the bosses are dead the wave size is back at zero as well, so no old total is left on
    // the HUD.
    EXPECT_EQ(Text("amountEnemies"), "0 / 0");
    EXPECT_EQ(Text("goldUpgrade"), std::to_string(GameManager::PriceUpgradeHero));
    EXPECT_EQ(Text("goldNextMap"), std::to_string(GameManager::PriceNextMap));

    EXPECT_EQ(Text("amountDeadEnemies"), "0") << "the tally waits 1.5 s";
    Seconds(1.4);
    EXPECT_EQ(Text("amountDeadEnemies"), "0");
    // The first 1.4 seconds stay inside the tally's delay; 2.3 more make 3.7, by which time it has
    // counted to its end. The total is that of the ordinary wave, without the bosses.
    Seconds(2.3);
    EXPECT_EQ(Text("amountDeadEnemies"), std::to_string(ordinary));
    EXPECT_FLOAT_EQ(world.Find("amountDeadEnemiesBar")->GetComponent<platform::Bar>()->fill(), 1);
}

TEST_F(RoundScene, WinningTheMapsLastLevelShowsSuccessAndAnyOtherShowsWin) {
    // This first load only serves to ask the spawner how many levels the map has. At least three
    // are required so that the first, the last but one and the last are different levels, as in 0,
    // 1 and 2.
    Load();
    const int levels = static_cast<int>(Spawn::Singleton->enemySpawnSO().size());
    ASSERT_GE(levels, 3);
    struct Case { int level; bool success; };
    for (Case c : {Case{0, false}, Case{levels - 2, false}, Case{levels - 1, true}}) {
        Load();
        // Set after the load and before the notification, because the HUD picks its panel by the
        // level when the round is won.
        GameManager::Level = c.level;
        GameManager::Coin = 70;
        UIManager::PlayGame = true;
        GameManager::AllDeathEnemy.Invoke();
        Frames(2);
        EXPECT_EQ(Active("success"), c.success) << "level " << c.level;
        EXPECT_EQ(Active("win"), !c.success) << "level " << c.level;
        if (c.success) {
            EXPECT_EQ(Text("success/coinText"), "70");
        }
        // The tally counts to the level's own ordinary total.
        Seconds(4);
        EXPECT_EQ(Text("amountDeadEnemies"), std::to_string(Wave().Amount())) << "level " << c.level;
    }
}

TEST_F(RoundScene, TheHerosDeathShowsTheLostPanelAfterOneRealSecondEvenWhilePaused) {
    for (float scale : {1.0f, 0.0f}) {
        Load();
        TapAndPlaceWave();
        GameManager::Coin = 40;
        // Changed only once the wave stands, since the spawner could not place it with time
        // stopped. It is put back to 1 at the end of the pass for the same reason.
        world.time().scale = scale;
        KillHero();
        EXPECT_FALSE(UIManager::PlayGame) << "stopped at once, scale " << scale;
        EXPECT_EQ(Text("finish/coinText"), "40");
        // The three waits add up to 0.9, 1.1 and 1.6 seconds: before the panel, after it but
        // before its button, and after both.
        Seconds(0.9);
        EXPECT_FALSE(Active("finish")) << "scale " << scale;
        Seconds(0.2);
        EXPECT_TRUE(Active("finish")) << "scale " << scale;
        EXPECT_FALSE(Active("buttonRestart")) << "scale " << scale;
        Seconds(0.5);
        EXPECT_TRUE(Active("buttonRestart")) << "scale " << scale;
        world.time().scale = 1;
    }
}

TEST_F(RoundScene, EveryEnemyOnTheFieldDiesWithoutPayingWhenTheHeroDies) {
    Load();
    TapAndPlaceWave();
    ASSERT_FALSE(Enemies().empty());
    KillHero();
    // Two seconds are enough for the field to clear, and for a won panel to show if these deaths
    // were taken for a cleared wave.
    Frames(120);
    EXPECT_TRUE(Enemies().empty());
    EXPECT_EQ(GameManager::Coin, 0);
    EXPECT_FALSE(Active("win"));
}

TEST_F(RoundScene, AnAddedEnemyGrowsTheWaveAndLowersTheBarButNeverBelowEmpty) {
    Load();
    auto* bar = world.Find("amountEnemiesBar")->GetComponent<platform::Bar>();
    struct Case { float fill; int size; float expectedFill; };
    // One enemy's share of the old wave size is taken off the bar: 0.5 - 1/4 = 0.25, and 1 - 1/1 =
    // 0. 0.1 - 1/4 would be below zero and stops at 0.
    for (Case c : {Case{0.5f, 4, 0.25f}, Case{0.1f, 4, 0.0f}, Case{1.0f, 1, 0.0f}}) {
        bar->SetFill(c.fill);
        Spawn::amountEnemies = c.size;
        ui->AddEnemy();
        EXPECT_NEAR(bar->fill(), c.expectedFill, 1e-6) << c.fill << " of " << c.size;
        EXPECT_EQ(Spawn::amountEnemies, c.size + 1);
        EXPECT_EQ(Text("amountEnemies"), "0 / " + std::to_string(c.size + 1));
    }
}

TEST_F(RoundScene, AKillShownOnTheHudAdvancesTheBarAndShowsTheGold) {
    Load();
    auto* bar = world.Find("amountEnemiesBar")->GetComponent<platform::Bar>();
    bar->SetFill(0);
    Spawn::amountEnemies = 4;
    // The argument is the gold to show, not the number of enemies; the bar moves by one kill out
    // of four, from 0 to 0.25.
    ui->AmountEnemy(135);
    EXPECT_NEAR(bar->fill(), 0.25f, 1e-6);
    EXPECT_EQ(Text("gold"), "135");
    EXPECT_TRUE(world.tweens().IsTweening(world.Find("goldIcon")->transform().object()));
    Seconds(0.5);
    EXPECT_EQ(world.Find("goldIcon")->transform().localScale(), platform::Vec3::One()) << "a punch ends where it began";
}

TEST_F(RoundScene, TheEnemyBarStartsEachWaveEmptyAndStandsAtKillsOverTheWaveSize) {
    Load();
    auto* bar = world.Find("amountEnemiesBar")->GetComponent<platform::Bar>();
    // Filled beforehand, so that the empty bar found after the tap can only come from the start of
    // the wave.
    bar->SetFill(1);
    TapAndPlaceWave();
    const int n = Wave().Amount();
    ASSERT_GE(n, 3);
    EXPECT_FLOAT_EQ(bar->fill(), 0) << "a wave starts empty";
    // Stops one short of the wave, because the last kill begins the boss wave and empties the bar.
    // With four enemies the bar would stand at 0.25, 0.5 and 0.75.
    for (int k = 1; k < n; ++k) {
        Enemies().front()->DoDamage(1e9f);
        Frames(2);
        EXPECT_NEAR(bar->fill(), static_cast<float>(k) / static_cast<float>(n), 1e-5) << k << " of " << n;
        EXPECT_EQ(Text("amountEnemies"), std::to_string(k) + " / " + std::to_string(n));
        EXPECT_EQ(Text("gold"), std::to_string(GameManager::Gold())) << "the balance, not the run's gold";
    }
    EXPECT_TRUE(world.tweens().IsTweening(world.Find("enemyIcon")->transform().object())) << "each kill punches the icon";
    Enemies().front()->DoDamage(1e9f);
    Frames(2);
    EXPECT_FLOAT_EQ(bar->fill(), 0) << "the boss wave starts empty too";
}

TEST_F(RoundScene, ARoundLostInItsBossWaveLeavesTheNextRoundItsOwnBossWave) {
    Load();
    TapAndPlaceWave();
    KillAll(Wave().Amount());
    // The round has to be lost with this static flag set. Left standing, it would make the next
    // round take its ordinary wave for the boss wave and be won too early.
    ASSERT_TRUE(Spawn::boss);
    KillHero();
    Seconds(2);
    Load();  // the scene again, as the home screen's play would load it
    TapAndPlaceWave();
    EXPECT_FALSE(Spawn::boss);
    const int ordinary = Wave().Amount();
    ASSERT_EQ(KillAll(ordinary), ordinary);
    EXPECT_TRUE(Spawn::boss) << "the boss wave comes";
    EXPECT_EQ(Spawn::amountEnemies, Wave().AmountBoss());
    Frames(2);
    EXPECT_FALSE(Active("win")) << "not won after the ordinary wave";
}

TEST_F(RoundScene, TheInterstitialTimerRestartsAfterFiftyRealSecondsIncludingPauses) {
    Load();
    world.time().scale = 0;
    // 49.5 seconds bring the timer close to its limit, and one more takes it past 50, so it has
    // restarted and stands at about half a second. Time is stopped throughout, which shows that it
    // counts real time.
    Seconds(49.5);
    EXPECT_GT(UIManager::showIntersTimer, 49.0f);
    Seconds(1);
    EXPECT_LT(UIManager::showIntersTimer, 1.0f);
    world.time().scale = 1;
}

TEST_F(RoundScene, TheHudLeavesBothNotificationsWhenItsSceneIsUnloaded) {
    Load();
    // An action bound to the same method and the same object compares equal to the HUD's own,
    // which lets the test look for its subscription from outside.
    const Action next = Action::Bind<&UIManager::Next>(*ui);
    const Action finish = Action::Bind<&UIManager::Finish>(*ui);
    EXPECT_TRUE(GameManager::AllDeathEnemy.Contains(next));
    EXPECT_TRUE(Hero::DeadHero.Contains(finish));
    // The old HUD goes with its scene, so both actions may only be compared from here on, not
    // invoked. Had it stayed subscribed, the next win or death would call into a destroyed object.
    world.LoadSceneNow(1);
    EXPECT_FALSE(GameManager::AllDeathEnemy.Contains(next));
    EXPECT_FALSE(Hero::DeadHero.Contains(finish));
}

}  // namespace
