// The hero upgrade panel as shipped: its texts by level, the price of each level, the last
// level and too little gold.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ShopScreen.h"
#include "helpers/TempFolder.h"
#include "menus/HeroUpgrade.h"
#include "menus/TipsManager.h"

using game::GameManager;
using game::HeroUpgrade;
using menustest::ShopScreen;

namespace {

class HeroUpgradeTest : public ::testing::Test {
protected:
    // The gold is static and would otherwise carry over into the next test.
    void TearDown() override { GameManager::SetGold(0); }

    // The panel opened over a store holding `level`.
    HeroUpgrade& Open(int level) {
        // The level has to be stored before the panel opens, because opening is what fills the
        // texts.
        screen.level.world.store().SetInt("HeroLevel", level);
        return screen.Open<HeroUpgrade>();
    }
    int StoredLevel() { return screen.level.world.store().GetInt("HeroLevel", -1); }
    // hp now / next, attack now / next, attack speed now / next, price
    std::array<std::string, 7> Texts(const HeroUpgrade& u) {
        return {u.hpCurText->text,          u.hpNextText->text,          u.attackCurText->text,
                u.attackNextText->text,     u.attackSpeedCurText->text, u.attackSpeedNextText->text,
                u.coinText->text};
    }

    // Members are built in this order and destroyed in reverse: the screen needs the folder's path
    // to start and is gone before the folder is.
    testhelpers::TempFolder data{"menus-upgrade"};
    ShopScreen screen{data.path(), "UpgradePanel"};
};

TEST_F(HeroUpgradeTest, TheTextsShowTheValuesNowAndAtTheNextLevelWithItsPrice) {
    struct Case { int level; std::array<std::string, 7> texts; };
    HeroUpgrade& upgrade = Open(0);
    const std::array<std::string, 7> atZero{"200", "250", "1", "2", "1", "2", "500"};
    EXPECT_EQ(Texts(upgrade), atZero) << "filled when the panel opens";
    // At the last level there is no next one: "next" repeats the values the hero has.
    for (const Case& c : {Case{7, {"550", "600", "8", "9", "8", "9", "1200"}},
                          Case{19, {"1150", "1200", "20", "21", "20", "21", "2400"}},
                          Case{20, {"1200", "1200", "21", "21", "21", "21", "已满级"}},
                          Case{-3, atZero}, Case{2147483647, {"1200", "1200", "21", "21", "21", "21", "已满级"}}}) {
        screen.level.world.store().SetInt("HeroLevel", c.level);
        // The open panel is told to read the store again, so one panel serves all the cases.
        upgrade.InitUI();
        EXPECT_EQ(Texts(upgrade), c.texts) << "level " << c.level;
    }
}

TEST_F(HeroUpgradeTest, TheLastLevelBoughtWithExactlyItsPriceLeavesNoGoldAndFullyLevelled) {
    HeroUpgrade& upgrade = Open(19);
    // Level 19 costs 500 + 100 x 19 = 2400, the dearest step.
    GameManager::SetGold(2400);
    screen.Press("levelUpButton");
    EXPECT_EQ(GameManager::Gold(), 0);
    EXPECT_EQ(screen.level.world.store().GetInt("Coin", -1), 0);
    EXPECT_EQ(screen.gold->text, "0") << "the home screen's gold text follows";
    EXPECT_EQ(StoredLevel(), 20);
    // A second Store reads the file itself, so a level held only in the running world's memory
    // would fail here.
    const platform::Store reader(data / platform::Store::kFileName);
    EXPECT_EQ(reader.GetInt("HeroLevel", -1), 20) << "on disk at once, with the balance";
    EXPECT_EQ(upgrade.coinText->text, "已满级");
    EXPECT_EQ(upgrade.hpCurText->text, "1200");
    EXPECT_FALSE(screen.TipShown());
}

TEST_F(HeroUpgradeTest, AtTheLastLevelTheButtonDoesNothingAndShowsNoTip) {
    for (int level : {20, 25}) {  // 25: a store written by hand
        Open(level);
        // With this much gold, a refusal can only come from the level, not from the price.
        GameManager::SetGold(100000);
        screen.Press("levelUpButton");
        EXPECT_EQ(GameManager::Gold(), 100000) << level;
        // The stored 25 stays as it is; showing the hero as fully levelled does not write 20 back.
        EXPECT_EQ(StoredLevel(), level);
        EXPECT_FALSE(screen.TipShown());
    }
}

TEST_F(HeroUpgradeTest, OneGoldShortShowsNotEnoughGoldAndChangesNothing) {
    HeroUpgrade& upgrade = Open(4);
    // Level 4 costs 500 + 400 = 900, so 899 is the largest balance that must be refused.
    GameManager::SetGold(899);
    // A marker no balance could produce: if the refused press refreshed the gold text, it would be
    // overwritten.
    screen.gold->text = "before";
    screen.Press("levelUpButton");
    EXPECT_TRUE(screen.TipShown());
    EXPECT_EQ(game::TipsManager::Instance->tipsText->text, "金币不足");
    EXPECT_EQ(GameManager::Gold(), 899);
    EXPECT_EQ(StoredLevel(), 4);
    EXPECT_EQ(upgrade.coinText->text, "900");
    EXPECT_EQ(screen.gold->text, "before");
}

TEST_F(HeroUpgradeTest, TheWholePathFromLevelZeroToTwentyCosts29000AndSurvivesARestart) {
    HeroUpgrade& upgrade = Open(0);
    // Twenty steps cost 20 x 500 + 100 x (0 + 1 + ... + 19) = 10000 + 19000 = 29000.
    GameManager::SetGold(29000);
    for (int step = 0; step < 20; ++step) {
        EXPECT_EQ(upgrade.coinText->text, std::to_string(500 + 100 * step));
        screen.Press("levelUpButton");
        EXPECT_EQ(StoredLevel(), step + 1);
    }
    EXPECT_EQ(GameManager::Gold(), 0);
    EXPECT_EQ(upgrade.coinText->text, "已满级");
    screen.Press("levelUpButton");
    EXPECT_EQ(StoredLevel(), 20);
    EXPECT_FALSE(screen.TipShown()) << "the last press at level 20 says nothing";

    // A second screen over the same folder stands in for the restart, as it can know the level
    // only from what was saved.
    ShopScreen again(data.path(), "UpgradePanel");
    EXPECT_EQ(again.level.world.store().GetInt("HeroLevel", -1), 20) << "the level is kept with the balance";
    EXPECT_EQ(GameManager::Gold(), 0);
    EXPECT_EQ(again.Open<HeroUpgrade>().coinText->text, "已满级");
}

}  // namespace
