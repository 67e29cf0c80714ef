/*
 * Checks which SDKManager calls get through to the channel, by comparing the journal of recorded
 * channel calls with an exact expected list. Tests set the channel's state through Record() and
 * ChannelSdk::Instance(), act through SDKManager::Instance(), and then read the journal. Where
 * behaviour depends on frames, level.Step() has to run between the action and the check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/io/Input.h"
#include "platform/io/Log.h"
#include "services/ChannelSdk.h"
#include "services/ChannelWorld.h"
#include "services/SDKManager.h"

using game::ChannelSdk;
using game::SDKManager;
using Journal = std::vector<std::string>;

namespace {

class SDKManagerTest : public testhelpers::ChannelWorld {};

TEST_F(SDKManagerTest, EachGuardedCallReachesTheChannelOnlyWhenItsAdvertIsReady) {
    struct Case {
        const char* name;
        std::function<void(SDKManager&)> call;
        bool channelReady;
        bool available;  // the channel's switch
        Journal expected;
    };
    // Journals compare as ordered lists, so "video ready" passes only if ReturnGame is recorded
    // before ShowVideo, and an empty list means that nothing at all reached the channel.
    const std::vector<Case> cases = {
        {"inter ready", [](SDKManager& m) { m.ShowInters(); }, true, true, {"ShowInters"}},
        {"inter not ready", [](SDKManager& m) { m.ShowInters(); }, false, true, {}},
        {"inter switched off", [](SDKManager& m) { m.ShowInters(); }, true, false, {}},
        {"video ready", [](SDKManager& m) { m.ShowReward(); }, true, true, {"ReturnGame", "ShowVideo"}},
        {"video not ready", [](SDKManager& m) { m.ShowReward(); }, false, true, {}},
        {"video switched off", [](SDKManager& m) { m.ShowReward(); }, true, false, {}},
        {"hidden ready", [](SDKManager& m) { m.ShowHiddenVideo(); }, true, true, {"ReturnGame", "ShowHiddenVideo"}},
        {"hidden not ready", [](SDKManager& m) { m.ShowHiddenVideo(); }, false, true, {}},
        {"big native ready", [](SDKManager& m) { m.ShowBigNative(); }, true, true, {"ShowBigNative"}},
        {"big native switched off", [](SDKManager& m) { m.ShowBigNative(); }, true, false, {}},
        // Forwards ignore the switch and pass their arguments as they are.
        {"banner", [](SDKManager& m) { m.ShowBanner("0"); }, false, false, {"ShowBanner 0"}},
        {"archive", [](SDKManager& m) { m.setGameArchive("3", "{}"); }, true, true, {"SetGameArchive 3 {}"}},
        {"push", [](SDKManager& m) { m.SelectmutualPush(game::PushStyle::GAME_EXIT); }, true, true, {"MutualPush 2"}},
        {"blocked words", [](SDKManager& m) { m.getBlockedWords("abc"); }, true, true, {"BlockedWords abc"}},
        {"blocked words, empty", [](SDKManager& m) { m.getBlockedWords(""); }, true, true, {"BlockedWords default"}},
    };
    for (const Case& c : cases) {
        // The journal outlives a case, so without clearing, "inter not ready" would still hold the
        // ShowInters of the case before it. Readiness and the switch are likewise set anew for
        // each case.
        journal.clear();
        Record().ready = c.channelReady;
        ChannelSdk::Instance().available = c.available;
        c.call(SDKManager::Instance());
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

TEST_F(SDKManagerTest, LoginIsRefusedWithALogLineWhileLoggedIn) {
    Record();
    // Capturing starts before the first login, so the single line expected at the end also shows
    // that the accepted login logged nothing.
    platform::LogCapture capture;
    SDKManager::Instance().Login();
    EXPECT_EQ(journal, Journal{"Login"});
    ChannelSdk::Instance().callBack().IsLogin = true;
    SDKManager::Instance().Login();
    // The journal was not cleared in between: a second login reaching the channel would make this
    // two entries.
    EXPECT_EQ(journal, Journal{"Login"});
    EXPECT_EQ(capture.Drain(), Journal{"[info] 玩家已经登录"});
}

TEST_F(SDKManagerTest, TheFirstUseMakesOneLongLivedObjectThatListensFromItsFirstFrame) {
    SDKManager& first = SDKManager::Instance();
    EXPECT_EQ(&SDKManager::Instance(), &first);
    EXPECT_EQ(first.object().name(), "SDKManager");
    EXPECT_TRUE(first.object().survivesSceneLoads());
    auto& events = game::EventManager::Instance();
    // Fetches the listeners again at each call, so the same check serves before the first frame,
    // after it and after destruction. It compares only the address of first, which still works as
    // a key once the object is gone.
    auto listens = [&] {
        const auto& l = events.Listeners(game::ClientEventType::ReturnGame);
        return std::find(l.begin(), l.end(), &first) != l.end();
    };
    EXPECT_FALSE(listens());
    level.Step();
    EXPECT_TRUE(listens());
    first.object().Destroy();
    level.Step();
    EXPECT_FALSE(listens());
    // Must come before the next line, because Instance() makes a new object and Existing() would
    // then no longer be null.
    EXPECT_EQ(SDKManager::Existing(), nullptr);
    EXPECT_NE(&SDKManager::Instance(), nullptr) << "a new one is made after the first is gone";
}

TEST_F(SDKManagerTest, TheBackKeyQuitsThroughTheChannelOnAndroidOnly) {
    for (bool android : {true, false}) {
        journal.clear();
        Record();
        SDKManager::onAndroid = android;
        SDKManager::Instance();
        // Gives the manager a frame before the key goes down.
        level.Step();
        level.world.input().SetKey(platform::Input::Key::Escape, true);
        level.Step();
        // The release gets a frame of its own, so a single Exit shows that one press quits once
        // and letting go adds nothing. It also leaves the key up for the next pass.
        level.world.input().SetKey(platform::Input::Key::Escape, false);
        level.Step();
        EXPECT_EQ(journal, android ? Journal{"Exit"} : Journal{}) << "android=" << android;
    }
}

}  // namespace
