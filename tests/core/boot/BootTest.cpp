/*
 * Checks what happens when the home scene loads: a single persistent VoidScene remains, the level
 * counters restart, and a login is requested from the channel unless one is already known. The
 * fixture records channel calls by name in a journal, and tests load scenes, let time run and
 * count the Login entries. The channel's answers are raised by hand through its callback object,
 * whose login flag links one home start to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/boot/FirstIn.h"
#include "core/boot/VoidScene.h"
#include "platform/io/Log.h"
#include "platform/scene/Registry.h"
#include "round/UIManager.h"
#include "services/ChannelWorld.h"

using game::ChannelSdk;
using game::VoidScene;

namespace {

using HomeSceneStart = testhelpers::ChannelWorld;

bool IsLogin() { return ChannelSdk::Instance().callBack().IsLogin; }
long Logins(const std::vector<std::string>& journal) { return std::count(journal.begin(), journal.end(), "Login"); }

TEST_F(HomeSceneStart, EachLoadOfTheHomeSceneLeavesOneVoidSceneAndRestartsTheLevelCount) {
    Record();
    for (int load = 0; load < 2; ++load) {
        // Both counters get values that a start never leaves, so the 0 and 1 expected below must
        // come from the load itself.
        game::GameManager::Level = 6;
        game::UIManager::LevelText = 7;
        level.LoadScene(0);
        // On the second pass the survivor of the first load meets the new scene's own VoidScene,
        // and the extra one is gone only after a full frame.
        level.Step();  // the second VoidScene's object goes at the end of a frame
        std::vector<VoidScene*> all;
        level.world.FindComponents(all);
        ASSERT_EQ(all.size(), 1u) << "load " << load;
        EXPECT_EQ(VoidScene::Singleton.get(), all[0]);
        EXPECT_TRUE(all[0]->object().survivesSceneLoads());
        EXPECT_EQ(game::GameManager::Level, 0) << "load " << load;
        EXPECT_EQ(game::UIManager::LevelText, 1) << "load " << load;
        EXPECT_EQ(platform::Registry::Instance().FindStatic("VoidScene.Singleton")->get(), true);
        // Leaves the home scene so that the next pass enters it again with the survivor in place.
        level.LoadScene(1);
    }
}

TEST_F(HomeSceneStart, TheLoginIsRequestedHalfASecondInAndTheObjectStaysUntilTheChannelAnswers) {
    Record();
    level.LoadScene(0);
    // 0.45 s is still short of the half second, and another 0.1 s brings it to 0.55 s.
    level.Run(0.45);
    EXPECT_EQ(Logins(journal), 0);
    level.Run(0.1);
    EXPECT_EQ(Logins(journal), 1);
    level.LoadScene(1);
    EXPECT_NE(level.world.FindComponent<game::FirstIn>(), nullptr) << "kept while no login is known";
}

TEST_F(HomeSceneStart, WithALoginKnownNothingIsRequestedAndTheObjectGoesWithItsScene) {
    Record();
    // The flag must be set before the scene loads, so that the start already finds a known login.
    ChannelSdk::Instance().callBack().IsLogin = true;
    level.LoadScene(0);
    level.Run(1);
    EXPECT_EQ(Logins(journal), 0);
    level.LoadScene(1);
    EXPECT_EQ(level.world.FindComponent<game::FirstIn>(), nullptr);
}

// What the channel answers keeps the login flag, so a logout or an account switch makes the
// next home start ask again, and a success stops it asking.
TEST_F(HomeSceneStart, TheChannelsAnswersDecideWhetherTheNextHomeStartLogsIn) {
    struct Case {
        const char* answer;
        std::function<void(game::ChannelCallBack&)> raise;
        // Only logout and account switch clear the flag. A login failure that arrives after a
        // success leaves it set.
        bool loggedIn;  // after the answer, starting logged in
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"logout", [](auto& c) { c.LoggedOut(); }, false, {"[error] 登出账号成功！", "[error] Account logout succeeded"}},
        {"account switch", [](auto& c) { c.AccountSwitched(); }, false,
         {"[error] 切换账号成功！", "[error] Account switching succeeded"}},
        {"login failure", [](auto& c) { c.LoginFailed(); }, true, {"[error] 登录失败！", "[error] Login failed!"}},
        {"service ready", [](auto& c) { c.InitSucceeded(); }, true,
         {"[info] 初始化成功，登录游戏", "[info] SDK Initialization succeeded. Login to the game"}},
        {"service failure", [](auto& c) { c.InitFailed(); }, true,
         {"[error] SDK初始化失败！", "[error] SDK initialization failed!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The flag lives in the channel object and most rows end with it set. Without a fresh
        // object the next row's first start would find a login and request nothing.
        ChannelSdk::Instance().Release();
        journal.clear();
        Record();
        level.LoadScene(0);
        level.Run(0.6);
        ASSERT_EQ(Logins(journal), 1);
        // Capturing starts after the first start, so its lines stay out. Each Drain empties the
        // capture, which separates the success lines from those of the answer.
        platform::LogCapture log;
        ChannelSdk::Instance().callBack().LoginSucceeded();
        EXPECT_TRUE(IsLogin());
        EXPECT_EQ(log.Drain(), (std::vector<std::string>{"[info] 登录成功,进入游戏...",
                                                         "[info] Login successful, enter the game..."}));

        c.raise(ChannelSdk::Instance().callBack());
        EXPECT_EQ(IsLogin(), c.loggedIn);
        EXPECT_EQ(log.Drain(), c.lines);
        level.LoadScene(1);
        level.LoadScene(0);
        level.Run(0.6);
        // The journal still holds the first request. A cleared flag adds a second one on returning
        // home, while a kept flag leaves the count at 1.
        EXPECT_EQ(Logins(journal), c.loggedIn ? 1 : 2);
    }
}

}  // namespace
