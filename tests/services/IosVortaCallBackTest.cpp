/*
 * Checks the handlers through which the native iOS side reports logins, logouts and video results,
 * and the Ios channel that waits for those reports. The fixture puts recorders on the channel's
 * callbacks and on its reward hook. A test then calls a handler as the native side would and
 * compares what was raised, logged and stored.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/io/Log.h"
#include "platform/io/Store.h"
#include "services/ChannelSdk.h"
#include "services/ChannelWorld.h"
#include "services/IosVortaCallBack.h"
#include "services/MineSDKManager.h"
#include "services/SDKManager.h"

using game::ChannelSdk;
using game::IosVortaCallBack;
using Journal = std::vector<std::string>;

namespace {

class IosVortaCallBackTest : public testhelpers::ChannelWorld {
protected:
    void SetUp() override {
        // Chosen before the base's SetUp, which releases the old channel, so the fresh one is made
        // for iOS. The callbacks follow after it, because they belong to the new channel.
        game::ChannelSdk::variant = game::ChannelSdk::Variant::Ios;
        ChannelWorld::SetUp();
        game::ChannelCallBack& callBack = ChannelSdk::Instance().callBack();
        callBack.onLoginSucceeded = [this] { raised.push_back("login succeeded"); };
        callBack.onLoginFailed = [this] { raised.push_back("login failed"); };
        callBack.onLoggedOut = [this] { raised.push_back("logged out"); };
        // Records the code as it arrives; a later ShowReward puts its own hook in place of this
        // one.
        ChannelSdk::Instance().SetRewardHook(
            [this](std::string_view code) { raised.push_back("video " + std::string(code)); });
    }
    // Kept apart from the base's journal, which collects ReturnGame events.
    Journal raised;
};

TEST_F(IosVortaCallBackTest, EachMessageRaisesItsResultStoresTheLoginAndLogsItsLine) {
    struct Case {
        void (IosVortaCallBack::*message)(const std::string&);
        const char* text;
        const char* raised;
        const char* log;
        int logo;  // the stored "Logo" afterwards, -1 for absent
    };
    // The order matters, since the store carries over from row to row. The failed login comes
    // first to show that it writes nothing (-1), then 200 stores 100, the logout stores 0, and the
    // two video results leave that 0 alone.
    const std::vector<Case> cases = {
        {&IosVortaCallBack::LogoInCallBack, "404", "login failed", "[info] 回调登录失败", -1},
        {&IosVortaCallBack::LogoInCallBack, "200", "login succeeded", "[info] 回调登录成功", 100},
        {&IosVortaCallBack::LogoOutCallBack, "", "logged out", "[info] 回调登出", 0},
        {&IosVortaCallBack::ShowVideoCallBack, "", "video 1", "[info] 播放激励视频回调", 0},
        {&IosVortaCallBack::getVideoflag, "", "video 0", "[info] 播放激励视频失败回调", 0},
    };
    platform::Store& store = level.world.store();
    for (const Case& c : cases) {
        raised.clear();
        // A new capture for each message, so Drain returns that message's line alone.
        platform::LogCapture capture;
        (IosVortaCallBack::Instance().*c.message)(c.text);
        EXPECT_EQ(raised, Journal{c.raised}) << c.log;
        EXPECT_EQ(capture.Drain(), Journal{c.log});
        EXPECT_EQ(store.GetInt("Logo", -1), c.logo) << c.log;
    }
}

TEST_F(IosVortaCallBackTest, GetUIDSetsTheFacadesUid) {
    platform::LogCapture capture;
    IosVortaCallBack::Instance().GetUID("u-42");
    EXPECT_EQ(game::SDKManager::Instance().GetUid(), "u-42");
    EXPECT_EQ(capture.Drain(), Journal{"[info] uid为u-42"});
    // Native messages can come after a change of level, so the object that receives them must not
    // go with the scene.
    EXPECT_TRUE(IosVortaCallBack::Instance().object().survivesSceneLoads());
}

TEST_F(IosVortaCallBackTest, TheIosChannelHasNoBigNativesAndPaysThroughItsMessages) {
    ChannelSdk& sdk = ChannelSdk::Instance();
    EXPECT_TRUE(sdk.IsInterAvailable());
    EXPECT_TRUE(sdk.IsVideoAvailable());
    EXPECT_TRUE(sdk.IsHiddenVideoAvailable());
    EXPECT_FALSE(sdk.IsBigNativeAvailable());
    EXPECT_EQ(game::SDKManager::Instance().requestChannelValue(), 0);

    int paid = 0;
    platform::LogCapture capture;
    // Replaces the fixture's recording hook, so the result below reaches this action.
    game::MineSDKManager::Instance().ShowReward([&] { ++paid; });
    EXPECT_EQ(capture.Drain(), Journal{"[info] IOS激励视频调用"});
    EXPECT_EQ(paid, 0) << "nothing pays until the native side answers";
    IosVortaCallBack::Instance().ShowVideoCallBack("");
    EXPECT_EQ(paid, 1);
    // Drops the line logged by the video callback, which would otherwise show up in the comparison
    // below.
    capture.Drain();

    game::SDKManager::Instance().ShowFloatIcon(1, 2);
    game::SDKManager::Instance().SelectmutualPush(game::PushStyle::GAME_CENTER);
    EXPECT_EQ(capture.Drain(),
              (Journal{"[info] 显示图标/Show Float Icon", "[info] 游戏互推/Select mutual Push"}));
    // On this channel these two calls throw instead of being ignored, so a caller must be ready
    // for that.
    EXPECT_THROW(game::SDKManager::Instance().setReportEvent("x"), std::logic_error);
    EXPECT_THROW(game::SDKManager::Instance().setUserProperty("x"), std::logic_error);
}

}  // namespace
