/*
 * Checks the tip banner: how long a tip stays, what a second tip does to the first, and which
 * banner remains when there are several. Each test spawns the banner from its template and runs
 * the world's clock. Shown asks through the shared Instance, so it follows the banner that other
 * code would reach.
 */
#include <gtest/gtest.h>

#include "helpers/LevelWorld.h"
#include "menus/TipsManager.h"
#include "platform/scene/SceneObject.h"

using game::TipsManager;

namespace {

class TipsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { level.LoadContent(); }
    platform::SceneObject& SpawnObject() { return level.world.Instantiate(*level.world.FindTemplate("TipsManager")); }
    TipsManager& Spawn() { return *SpawnObject().GetComponent<TipsManager>(); }
    bool Shown() { return TipsManager::Instance->tips->activeSelf(); }

    testhelpers::LevelWorld level;
};

TEST_F(TipsManagerTest, ATipShowsForTwoSecondsOfRealTimeAlsoWhilePaused) {
    TipsManager& tips = Spawn();
    EXPECT_FALSE(tips.tips->activeSelf());
    // Scale 0 is the paused game, where a timer on scaled time would never run out.
    for (float scale : {1.0f, 0.0f}) {
        level.world.time().scale = scale;
        tips.Show("未解锁");
        EXPECT_EQ(tips.tipsText->text, "未解锁");
        EXPECT_EQ(tips.tipsText->object().name(), "tipsText");
        level.Run(1.95);
        EXPECT_TRUE(Shown()) << "scale " << scale;
        level.Run(0.1);
        EXPECT_FALSE(Shown()) << "scale " << scale;
    }
}

TEST_F(TipsManagerTest, ASecondTipReplacesTheFirstAndRunsTwoSecondsFromItsCall) {
    TipsManager& tips = Spawn();
    tips.Show("未解锁");
    level.Run(1.5);
    tips.Show("金币不足");
    EXPECT_EQ(tips.tipsText->text, "金币不足");
    // The first tip would have ended 0.5 s after the second call, so a banner still shown here
    // proves the time was restarted.
    level.Run(1.95);
    EXPECT_TRUE(Shown());
    level.Run(0.1);
    EXPECT_FALSE(Shown());
}

TEST_F(TipsManagerTest, TheFirstBannerStaysAcrossScenesAndLaterCopiesGo) {
    TipsManager& first = Spawn();
    EXPECT_EQ(TipsManager::Instance.get(), &first);
    EXPECT_TRUE(first.object().survivesSceneLoads());
    // The id is kept, not a reference, because the copy is gone after the next frame.
    const uint32_t second = SpawnObject().id();
    level.Step();
    EXPECT_EQ(TipsManager::Instance.get(), &first);
    EXPECT_EQ(level.world.FindById(second), nullptr) << "the copy destroyed itself";

    level.LoadScene(1);  // its own banner goes, the first one stays
    EXPECT_EQ(TipsManager::Instance.get(), &first);
    std::vector<TipsManager*> all;
    level.world.FindComponents(all);
    EXPECT_EQ(all.size(), 1u);
}

}  // namespace
