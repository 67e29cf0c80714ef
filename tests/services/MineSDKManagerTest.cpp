/*
 * Checks when the action handed over with a rewarded or hidden video runs, and which adverts the
 * panel components ask for. Record swaps in a channel that only writes down its calls, and the
 * test plays the native side by calling RewardedVideoFinished with a code. Requests, ReturnGame
 * events and finished actions go into the one journal, so a single comparison covers both what
 * happened and in which order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/TipsManager.h"
#include "platform/io/Log.h"
#include "services/ChannelSdk.h"
#include "services/ChannelWorld.h"
#include "services/MineSDKManager.h"
#include "services/OnShowIntersAndBanner.h"
#include "services/OnShowIntersAndBig.h"

using game::ChannelSdk;
using game::MineSDKManager;
using Journal = std::vector<std::string>;

namespace {

class MineSDKManagerTest : public testhelpers::ChannelWorld {
protected:
    // An action that writes its name to the journal.
    std::function<void()> Action(std::string name) {
        // The name is copied into the action, which runs long after this call has returned.
        return [this, name] { journal.push_back(name); };
    }
};

TEST_F(MineSDKManagerTest, ARewardedVideoWithNothingAvailableNeverRunsItsActionAndShowsTheTip) {
    Spawn("TipsManager");
    Record().ready = false;
    platform::LogCapture capture;
    MineSDKManager::Instance().ShowReward(Action("paid"));
    // A result that arrives without a video must find no action to run.
    ChannelSdk::Instance().RewardedVideoFinished("1");
    EXPECT_EQ(journal, Journal{}) << "no video asked for, no action run";
    EXPECT_EQ(capture.Drain(), Journal{"[info] 暂无广告提示"});
    game::TipsManager* tips = game::TipsManager::Instance.get();
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->tipsText->text, "暂无广告");
    EXPECT_TRUE(tips->tips->activeSelf());
}

TEST_F(MineSDKManagerTest, TheActionRunsOnlyForTheRewardCode) {
    struct Case {
        const char* code;
        Journal expected;
    };
    // Only the exact code "1" pays: "10" begins with it and still runs nothing.
    for (const Case& c : {Case{"1", {"ReturnGame", "ShowVideo", "paid"}}, Case{"0", {"ReturnGame", "ShowVideo"}},
                          Case{"", {"ReturnGame", "ShowVideo"}}, Case{"10", {"ReturnGame", "ShowVideo"}}}) {
        journal.clear();
        Record();
        MineSDKManager::Instance().ShowReward(Action("paid"));
        ChannelSdk::Instance().RewardedVideoFinished(c.code);
        EXPECT_EQ(journal, c.expected) << "code '" << c.code << "'";
    }
}

TEST_F(MineSDKManagerTest, TwoRewardedVideosInARowRunOnlyTheSecondAction) {
    Record();
    MineSDKManager::Instance().ShowReward(Action("first"));
    MineSDKManager::Instance().ShowReward(Action("second"));
    // Drops the entries of the two requests, so only what the results cause is left.
    journal.clear();
    ChannelSdk::Instance().RewardedVideoFinished("1");
    ChannelSdk::Instance().RewardedVideoFinished("1");
    EXPECT_EQ(journal, (Journal{"second", "second"})) << "the hook stays until the next video replaces it";
}

TEST_F(MineSDKManagerTest, AHiddenVideoInstallsItsHookWithoutAskingAndAnEmptyActionIgnoresEveryResult) {
    Record();
    MineSDKManager::Instance().ShowReward(Action("earlier"));
    ChannelSdk::Instance().available = false;  // the hook goes in all the same; the show is refused
    platform::LogCapture capture;
    journal.clear();
    MineSDKManager::Instance().ShowHiddenVideo();
    // No action was given above, and calling an empty std::function throws, so the reward code has
    // to be handled without a call.
    for (const char* code : {"1", "0"}) ChannelSdk::Instance().RewardedVideoFinished(code);
    EXPECT_EQ(journal, Journal{}) << "the earlier action was replaced";
    // The refused show adds no line of its own.
    EXPECT_EQ(capture.Drain(), Journal{"[info] 特殊激励视频播放"});

    ChannelSdk::Instance().available = true;
    MineSDKManager::Instance().ShowHiddenVideo(Action("hidden"));
    ChannelSdk::Instance().RewardedVideoFinished("1");
    EXPECT_EQ(journal, (Journal{"ReturnGame", "ShowHiddenVideo", "hidden"}));
}

TEST_F(MineSDKManagerTest, ThePanelComponentsAskForTheirAdvertsWhenShownAndHidden) {
    Record();
    platform::SceneObject& banner = level.world.CreateObject("panelA");
    // Inactive before the component is added, so its request comes with SetActive(true) below and
    // not while the panel is put together.
    banner.SetActive(false);
    banner.AddComponent<game::OnShowIntersAndBanner>();
    platform::SceneObject& big = level.world.CreateObject("panelB");
    big.SetActive(false);
    big.AddComponent<game::OnShowIntersAndBig>();
    banner.SetActive(true);
    EXPECT_EQ(journal, (Journal{"ShowBanner 0", "ShowInters"}));
    journal.clear();
    big.SetActive(true);
    big.SetActive(false);
    // Showing asks for the big native and the interstitial; hiding brings the banner back.
    EXPECT_EQ(journal, (Journal{"ShowBigNative", "ShowInters", "ShowBanner 0"}));
    journal.clear();
    big.SetActive(true);
    // Clears the entries of the second showing, so anything found below would come from the
    // destruction.
    journal.clear();
    big.Destroy();
    level.Step();
    EXPECT_EQ(journal, Journal{}) << "a panel destroyed is not a panel hidden";
}

}  // namespace
