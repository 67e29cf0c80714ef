/*
 * Covers what a player can choose around a round: next level, next map, hero upgrade, restart,
 * home and the trial weapon, with rewarded videos answered by hand. A test loads a scene, sets
 * gold and level, brings up a panel by a win or the hero's death, clicks a button by its scene
 * path and reads back the balance, level, panels and active scene. Gold, level, prices and map
 * number are static and outlive a scene, so SetUp resets what the last test may have left and
 * loops over cases reset what they change. The cached HUD pointer belongs to one scene and has to
 * be fetched again after each load.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "data/SpawnSO.h"
#include "enemies/Enemy.h"
#include "enemies/Spawn.h"
#include "helpers/LevelWorld.h"
#include "helpers/TempFolder.h"
#include "hero/Hero.h"
#include "hero/HeroTurret.h"
#include "menus/Home.h"
#include "menus/TipsManager.h"
#include "platform/io/Store.h"
#include "platform/scene/World.h"
#include "platform/ui/Bar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "round/UIManager.h"
#include "services/ChannelSdk.h"
#include "services/ChannelWorld.h"

using namespace game;

namespace {

// A level scene as authored, with the shared state of a fresh process, and a channel whose
// adverts the test makes ready or not and pays or refuses by hand. The shipped assets are
// copied so that a test can give the home screen a stand-in scene 0 of its own.
class FinishChoices : public ::testing::Test, public testhelpers::LevelWorld {
protected:
    using testhelpers::LevelWorld::Run;  // not the test's own Run

    void SetUp() override {
        std::filesystem::copy(ARENA_TEST_ASSETS, assets.path(), std::filesystem::copy_options::recursive);
        std::ofstream(assets.path() / "scenes" / "0.json") << R"({"objects": [{"name": "HomeStandIn"}]})";
        LoadContent(assets.path());
        ChannelSdk::Instance().Release();
        auto recording = std::make_unique<testhelpers::RecordingChannel>(journal);
        // The raw pointer is taken before ownership moves to ChannelSdk. It only lets a test set
        // whether a video is ready and must not be used after the release in TearDown.
        channel = recording.get();
        ChannelSdk::Instance().Use(std::move(recording));
        Home::mapID = 1;
        UIManager::PlayGame = false;
        UIManager::LevelText = 1;
        UIManager::NumberSetting = 1;
        GameManager::Level = 0;
        GameManager::Coin = 0;
        // While this is false, the first level scene loaded sets the starting prices, 500 for the
        // next map and 100 for the hero. Without the reset, the raised prices of one test would
        // carry over into the next.
        GameManager::PricesStarted = false;
        Spawn::amountEnemies = 0;
        Spawn::boss = false;
    }
    void TearDown() override {
        Home::mapID = 1;
        UIManager::PlayGame = false;
        world.time().scale = 1;
        // Done here rather than left to a later test, because the channel writes into this
        // fixture's journal, which is destroyed soon after.
        ChannelSdk::Instance().Release();
    }
    // Replaces the HUD pointer along with the scene. The ASSERT ends only Load, not the test that
    // called it.
    void Load(int scene = 1) {
        LoadScene(scene);
        ui = UIManager::Singleton.get();
        ASSERT_NE(ui, nullptr);
    }
    // The round just won: the won panel (or the map-completed one) is up.
    void Win() {
        // The notification that the HUD answers with its panel is invoked directly, so no enemy
        // has to be placed or killed. Which panel appears depends on GameManager::Level, which
        // must be set before this call.
        UIManager::PlayGame = true;
        GameManager::AllDeathEnemy.Invoke();
        Step(2);
    }
    // Stands for the channel's answer once a video has been asked for: "1" pays, and the tests use
    // "0" for a refusal. It comes after the click, since the click makes the request.
    void PayVideo(const char* code = "1") { ChannelSdk::Instance().RewardedVideoFinished(code); }

    std::string Text(const char* path) const {
        auto* o = world.Find(path);
        auto* t = o ? o->GetComponent<platform::Text>() : nullptr;
        // A wrong path yields a readable marker instead of a crash, so the failed comparison
        // prints the path that was not found.
        return t ? t->text : std::string("<no text at ") + path + ">";
    }
    // A missing object counts as inactive, just like one that is hidden itself or sits under a
    // hidden parent.
    bool Active(const char* path) const {
        auto* o = world.Find(path);
        return o && o->activeInHierarchy();
    }
    // Nothing is checked here: the path must name an object in the current scene that carries a
    // Button.
    platform::Button& ButtonAt(const char* path) { return *world.Find(path)->GetComponent<platform::Button>(); }
    int EnemiesOnField() const {
        std::vector<Enemy*> out;
        world.FindComponents(out, /*includeInactive=*/false);
        // An enemy that is already marked for destruction can still be found in the scene, so it
        // is dropped to keep the dead out of the count.
        std::erase_if(out, [](Enemy* e) { return e->object().destroyPending(); });
        return static_cast<int>(out.size());
    }
    // Enemies the spawner has placed this wave: those on the field and those killed, for a crowd
    // round an immortal hero thins itself in the blasts of the shots that hit it.
    int Placed() const {
        const GameManager* manager = GameManager::Singleton.get();
        return EnemiesOnField() + (manager ? manager->amountDeadEnemies() : 0);
    }
    // Follows GameManager::Level at the moment of the call, so after a next-level click it
    // describes the new wave. It needs a loaded scene with a spawner and a level inside that
    // spawner's list.
    const SpawnSO::Enemies& Wave() const {
        return Spawn::Singleton->enemySpawnSO()[static_cast<size_t>(GameManager::Level)]->amount().enemies;
    }
    // The spawner places a wave pass by pass, a few seconds apart; the hero's scan is stopped
    // so that nothing thins the wave before it stands whole. The hero starts its scan a moment
    // after the scene's first frame, whatever was asked before: the hold comes after that.
    void PlaceWave() {
        Run(HeroTurret::kStartDelay + kStep);
        if (HeroTurret* turret = HeroTurret::Singleton.get()) turret->IsCheck(false);
        // A first wave of map 3 takes over two minutes; the hero is kept unhurt meanwhile.
        Hero* hero = Hero::Singleton.get();
        if (hero) hero->immortal = true;
        // The wait is capped at 14400 frames, four minutes at sixty a second. A spawner that
        // stalls therefore ends in a failed count in the caller, not in an endless loop.
        for (int i = 0; i < 60 * 240 && Placed() < Wave().Amount(); ++i) Step();
        Step(2);
        if (hero) hero->immortal = false;
    }

    testhelpers::TempFolder assets{"arena-choices"};
    std::vector<std::string> journal;
    testhelpers::RecordingChannel* channel = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(FinishChoices, TheTripledNextLevelBanksThreeTimesTheRunOnlyWhenTheVideoPays) {
    // A null code means that no video is answered at all. Paid, the run's 40 is banked three
    // times, 100 + 3 * 40 = 220, and the level moves on; otherwise gold, run and level stay and so
    // does the panel.
    struct Case { const char* name; bool ready; const char* code; int gold; int coin; int level; bool winShown; };
    const Case cases[] = {
        {"paid", true, "1", 220, 0, 1, false},
        {"refused", true, "0", 100, 40, 0, true},
        {"no video", false, nullptr, 100, 40, 0, true},
    };
    for (const Case& c : cases) {
        // The paid case leaves the level at 1, and a scene load is not relied on to put it back.
        GameManager::Level = 0;
        Load();
        GameManager::SetGold(100);
        Win();
        GameManager::Coin = 40;
        channel->ready = c.ready;
        ButtonAt("nextTripleButton").Click();
        if (c.code) PayVideo(c.code);
        Step();
        EXPECT_EQ(GameManager::Gold(), c.gold) << c.name;
        EXPECT_EQ(GameManager::Coin, c.coin) << c.name;
        EXPECT_EQ(GameManager::Level, c.level) << c.name;
        EXPECT_EQ(Active("win"), c.winShown) << c.name;
        EXPECT_EQ(UIManager::PlayGame, !c.winShown) << c.name << ": the next round plays";
        EXPECT_EQ(Text("gold"), std::to_string(c.gold)) << c.name;
        if (!c.ready) {
            EXPECT_EQ(TipsManager::Instance->tipsText->text, "暂无广告");
            EXPECT_TRUE(TipsManager::Instance->tips->activeSelf());
        }
    }
}

TEST_F(FinishChoices, NextLevelPlaysTheFollowingLevelInTheSameSceneWithTheRunUnbanked) {
    Load();
    GameManager::SetGold(100);
    Win();
    GameManager::Coin = 40;
    // The address of the HUD's object is kept so that the check after the wave can tell a round
    // continued in this scene from one begun by a reload.
    const platform::SceneObject* hud = &ui->object();
    ButtonAt("nextButton").Click();
    EXPECT_EQ(GameManager::Level, 1);
    EXPECT_EQ(UIManager::LevelText, 2);
    EXPECT_EQ(Text("levelText"), "第 2 波");
    EXPECT_FALSE(Active("win"));
    EXPECT_TRUE(UIManager::PlayGame);
    EXPECT_EQ(GameManager::Coin, 40);
    EXPECT_EQ(GameManager::Gold(), 100);
    PlaceWave();
    EXPECT_EQ(&UIManager::Singleton->object(), hud) << "the same scene";
    EXPECT_EQ(EnemiesOnField(), Wave().Amount()) << "the spawner placed level 2's wave";
    EXPECT_EQ(Spawn::amountEnemies, Wave().Amount());
}

TEST_F(FinishChoices, NextLevelAfterTheMapsLastLevelGoesBackToTheFirstFromTheCompletedPanel) {
    Load();
    // Set after the load, because the number of levels comes from the scene's spawner. Level
    // counts from 0 and LevelText from 1, so with five levels they would be 4 and 5.
    GameManager::Level = static_cast<int>(Spawn::Singleton->enemySpawnSO().size()) - 1;
    UIManager::LevelText = GameManager::Level + 1;
    Win();
    ASSERT_TRUE(Active("success"));
    ButtonAt("successNext").Click();
    EXPECT_EQ(GameManager::Level, 0);
    EXPECT_EQ(UIManager::LevelText, 1);
    EXPECT_FALSE(Active("success"));
    EXPECT_TRUE(UIManager::PlayGame);
}

TEST_F(FinishChoices, ThreeNextMapPurchasesInOneProcessLoadScenesTwoThreeAndOneAtRisingPrices) {
    Load();
    EXPECT_EQ(GameManager::PriceNextMap, 500) << "the first level scene starts the prices";
    EXPECT_EQ(GameManager::PriceUpgradeHero, 100);
    GameManager::SetGold(5000);
    struct Purchase { int price; int scene; const char* nextPriceText; };
    int gold = 5000;
    // Each price is 700 above the one before. From 5000 the purchases leave 4500, 3300 and 1400,
    // and the scenes go 2, 3 and back to 1.
    for (Purchase p : {Purchase{500, 2, "1200"}, Purchase{1200, 3, "1900"}, Purchase{1900, 1, "2600"}}) {
        GameManager::Level = 0;  // the won panel, not the map-completed one
        Win();
        ASSERT_TRUE(ButtonAt("nextMap").interactable);
        const int level = GameManager::Level;
        const int before = world.activeScene();
        ButtonAt("nextMap").Click();
        gold -= p.price;
        EXPECT_EQ(GameManager::Gold(), gold) << "paid " << p.price;
        EXPECT_EQ(Text("goldNextMap"), p.nextPriceText);
        EXPECT_TRUE(UIManager::PlayGame);
        EXPECT_FALSE(ButtonAt("nextButton").interactable) << "the other next choices are over";
        ButtonAt("nextMap").Click();
        // Calling the handler directly goes past the greyed button, so this also proves that the
        // HUD itself refuses a second choice. Level has risen by one, not by two or three.
        ui->NextButton();
        EXPECT_EQ(GameManager::Gold(), gold) << "a second press is ignored";
        EXPECT_EQ(GameManager::Level, level + 1);

        // The two waits put the load between 0.9 and 1.1 seconds after the purchase.
        Run(0.9);
        EXPECT_EQ(world.activeScene(), before) << "one second of game time first";
        Run(0.2);
        ASSERT_EQ(world.activeScene(), p.scene);
        // The purchase loaded the scene without the fixture's Load, so the old pointer is stale
        // and has to be replaced by hand before the new HUD is read.
        ui = UIManager::Singleton.get();
        EXPECT_EQ(UIManager::NumberSetting, p.scene);
        EXPECT_EQ(Text("goldNextMap"), p.nextPriceText) << "the price lives for the process";
        EXPECT_FALSE(ui->_isUpgrade) << "a fresh HUD";
        EXPECT_EQ(GameManager::Coin, 0);
        EXPECT_EQ(Home::mapID, 1);
    }
}

TEST_F(FinishChoices, ThePricedChoicesAreGreyedWhileTheBalanceCannotPayThem) {
    Load();
    // 499 is one short of the 500 for the next map but covers the 100 for the hero, so exactly one
    // of the two buttons is greyed.
    GameManager::SetGold(499);
    Win();
    EXPECT_FALSE(ButtonAt("nextMap").interactable);
    EXPECT_TRUE(ButtonAt("upgrade").interactable);
    ButtonAt("nextMap").Click();
    EXPECT_EQ(GameManager::Gold(), 499) << "nothing changes";
    EXPECT_EQ(world.activeScene(), 1);

    GameManager::SetGold(500);
    Step();
    EXPECT_TRUE(ButtonAt("nextMap").interactable) << "follows a change of gold from anywhere";
    EXPECT_EQ(Text("gold"), "500");
    // 99 is one short of the cheaper price too. The buttons follow the balance on the next frame,
    // hence the Step before the checks.
    GameManager::SetGold(99);
    Step();
    EXPECT_FALSE(ButtonAt("upgrade").interactable);
    EXPECT_FALSE(ButtonAt("nextMap").interactable);
}

TEST_F(FinishChoices, TheHeroUpgradeCostsOneHundredThenTwoFiftyThenFourHundred) {
    Load();
    GameManager::SetGold(800);
    Win();
    const float health = Hero::Singleton->floatingValue.health();
    int gold = 800;
    // Each upgrade raises the price by 150. The three cost 750 of the 800, which leaves 50 against
    // a fourth price of 550.
    for (int price : {100, 250, 400}) {
        ButtonAt("upgrade").Click();
        gold -= price;
        EXPECT_EQ(GameManager::Gold(), gold) << price;
        EXPECT_EQ(Text("gold"), std::to_string(gold));
        EXPECT_EQ(Text("goldUpgrade"), std::to_string(price + 150));
    }
    EXPECT_FLOAT_EQ(Hero::Singleton->floatingValue.health(), health + 150) << "three upgrades of the hero";
    EXPECT_FALSE(ButtonAt("upgrade").interactable) << "50 left, 550 asked";
    ButtonAt("upgrade").Click();
    EXPECT_EQ(GameManager::Gold(), 50);
}

TEST_F(FinishChoices, RestartBanksTheRunOnceOrThriceAndGoesHomeAtLevelOne) {
    struct Case { const char* name; const char* button; bool video; int gold; };
    // The plain restart banks 200 + 75 = 275, the tripled one 200 + 3 * 75 = 425.
    for (Case c : {Case{"restart", "buttonRestart", false, 275}, Case{"tripled", "restartTriple", true, 425}}) {
        Load();
        GameManager::SetGold(200);
        GameManager::Level = 2;
        UIManager::LevelText = 3;
        UIManager::PlayGame = true;
        // Damage to the hero is passed as a negative number. The second blow is needed because the
        // first only uses up the health.
        Hero::Singleton->DoDamage(-1e6f);
        Hero::Singleton->DoDamage(-1e6f);
        GameManager::Coin = 75;
        // The lost panel comes after one second and its buttons within the next 0.6, so 1.6
        // seconds is enough for both.
        Run(1.6);
        ASSERT_TRUE(Active("buttonRestart")) << c.name;
        ASSERT_TRUE(Active("restartTriple")) << c.name << ": shown with the restart";
        // Emptied just before the click, so that what is compared below is only what the click
        // itself asked of the channel.
        journal.clear();
        ButtonAt(c.button).Click();
        if (c.video) {
            EXPECT_EQ(GameManager::Coin, 75) << "nothing before the video pays";
            PayVideo();
        } else {
            EXPECT_EQ(journal, std::vector<std::string>{"ShowHiddenVideo"});
        }
        EXPECT_EQ(GameManager::Gold(), c.gold) << c.name;
        // The store's "Coin" entry holds the banked balance, the one GameManager::Gold() returns.
        // GameManager::Coin is the gold of the current run and is back at 0 after banking.
        EXPECT_EQ(world.store().GetInt("Coin", 0), c.gold) << c.name;
        EXPECT_EQ(GameManager::Coin, 0) << c.name;
        EXPECT_EQ(GameManager::Level, 0) << c.name;
        EXPECT_EQ(UIManager::LevelText, 1) << c.name;
        Step();
        EXPECT_EQ(world.activeScene(), 0) << c.name;
        EXPECT_NE(world.Find("HomeStandIn"), nullptr) << c.name;
    }
}

TEST_F(FinishChoices, HomeFromThePauseReachesTheHomeScreenWithTimeStillFrozen) {
    Load();
    UIManager::PlayGame = true;
    GameManager::Coin = 30;
    ui->Suspend();
    ui->HomeButton();
    // If leaving the pause had set time going again, the wait below would no longer show that the
    // lost panel runs on real time.
    ASSERT_EQ(world.time().scale, 0);
    Run(1.6);
    ASSERT_TRUE(Active("buttonRestart")) << "the lost panel comes in real time";
    ButtonAt("buttonRestart").Click();
    Step();
    EXPECT_EQ(world.activeScene(), 0);
}

TEST_F(FinishChoices, WinningTheMapsLastLevelUnlocksTheNextMapOnce) {
    // A stored value of -1 means that nothing is saved. With 1 stored, winning map 2 raises it to
    // 2, while winning map 1 leaves it at 1; the second win in the same scene must not raise it
    // further.
    struct Case { int stored; int mapID; int expected; };
    for (Case c : {Case{-1, 1, 1}, Case{0, 1, 1}, Case{1, 1, 1}, Case{1, 2, 2}, Case{3, 3, 3}}) {
        if (c.stored < 0) {
            world.store().DeleteAll();
        } else {
            world.store().SetInt("Map", c.stored);
        }
        Home::mapID = c.mapID;
        // Scene 1 is loaded in all the cases; the unlock goes by Home::mapID, not by the scene.
        Load();
        GameManager::Level = static_cast<int>(Spawn::Singleton->enemySpawnSO().size()) - 1;
        Win();
        EXPECT_TRUE(Active("success"));
        EXPECT_EQ(world.store().GetInt("Map", 0), c.expected) << "stored " << c.stored << " map " << c.mapID;
        Win();
        EXPECT_EQ(world.store().GetInt("Map", 0), c.expected) << "again, stored " << c.stored << " map " << c.mapID;
    }
}

TEST_F(FinishChoices, MapsTwoAndThreeStartOnlyThroughTheTrialWeaponPanel) {
    for (int scene : {2, 3}) {
        Home::mapID = scene;
        Load(scene);
        EXPECT_TRUE(Active("ExperienceWeaponUI")) << scene;
        EXPECT_FALSE(Active("tutor")) << scene;
        Run(3);
        EXPECT_EQ(EnemiesOnField(), 0) << scene << ": nothing before the answer";
        ButtonAt("closeExperience").Click();
        // The second answer must not start a second wave. The five extra seconds after the wave
        // stands give a surplus enemy time to appear, and Placed counts the killed ones as well.
        ButtonAt("closeExperience").Click();
        EXPECT_FALSE(Active("ExperienceWeaponUI")) << scene;
        PlaceWave();
        Run(5);
        EXPECT_EQ(Placed(), Wave().Amount()) << scene << ": one wave, however often it is answered";
    }
}

TEST_F(FinishChoices, TheTrialWeaponIsLentOnlyWhenItsVideoPays) {
    Home::mapID = 2;
    Load(2);
    Step(12);  // the hero equips its own weapon first
    const TypeOfWeapon own = Hero::Singleton->voidWeaponSO.typeOfWeapon;
    const TypeOfWeapon lent = Hero::Singleton->weaponSO.at(2)->typeOfWeapon;
    // If both weapons were of the same type, the checks below could not tell a loan from a
    // refusal.
    ASSERT_NE(own, lent);

    ButtonAt("experienceButton").Click();
    PayVideo("0");
    EXPECT_TRUE(Active("ExperienceWeaponUI")) << "refused: the offer stays";
    EXPECT_EQ(Hero::Singleton->voidWeaponSO.typeOfWeapon, own);

    ButtonAt("experienceButton").Click();
    PayVideo();
    EXPECT_EQ(Hero::Singleton->voidWeaponSO.typeOfWeapon, lent);
    EXPECT_FALSE(Active("ExperienceWeaponUI"));
    PlaceWave();
    EXPECT_EQ(EnemiesOnField(), Wave().Amount()) << "and the round starts";
}

TEST_F(FinishChoices, OnMapOneTheTrialPanelNeverStartsTheRound) {
    Load();
    for (const char* answer : {"closeExperience", "experienceButton"}) {
        // Shown by hand for each answer, since the answer before it has closed the panel.
        ui->ExperienceWeaponUI->SetActive(true);
        ButtonAt(answer).Click();
        // Sent after the close button as well, where no video was asked for: a stray payment must
        // not start the round either.
        PayVideo();
        EXPECT_FALSE(Active("ExperienceWeaponUI")) << answer;
        EXPECT_FALSE(UIManager::PlayGame) << answer;
        EXPECT_TRUE(Active("tutor")) << answer << ": the tap still starts the round";
    }
    Run(3);
    EXPECT_EQ(EnemiesOnField(), 0);
}

}  // namespace
