/*
 * Checks how advert requests turn into placeholder cards under the ADManager object when no real
 * channel is connected. The fixture spawns that object from its template and steps one frame,
 * since the manager registers its listeners in Start. Tests then dispatch client events or ask
 * through MineSDKManager, and read which cards are active. A card closes by its button or by its
 * own countdown, and closing the video card is what reports the reward.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/ADManager.h"
#include "services/AdPlaceholder.h"
#include "services/ChannelSdk.h"
#include "services/ChannelWorld.h"
#include "services/MineSDKManager.h"
#include "services/SDKManager.h"

using game::ClientEventType;
using Journal = std::vector<std::string>;

namespace {

class ADManagerTest : public testhelpers::ChannelWorld {
protected:
    // The base goes first: it renews the channel and loads the content that holds the ADManager
    // template.
    void SetUp() override {
        ChannelWorld::SetUp();
        manager = Spawn("ADManager").GetComponent<game::ADManager>();
        level.Step();  // Start: the manager registers
    }
    // Reads the card's own active flag, whatever the state of its parents.
    bool Shown(const char* placeholder) {
        return level.world.Find(std::string("ADManager/") + placeholder)->activeSelf();
    }
    std::string Countdown(const char* placeholder) {
        const std::string path = std::string("ADManager/") + placeholder;
        return level.world.Find(path)->GetComponent<game::AdPlaceholder>()->countdown->text;
    }

    // Owned by the level's world and no longer valid once its object is destroyed.
    game::ADManager* manager = nullptr;
};

TEST_F(ADManagerTest, EachAdvertEventShowsItsPlaceholder) {
    struct Case {
        ClientEventType event;
        std::vector<bool> shown;  // banner, inter, video, bigNative afterwards
    };
    // The rows run in order on one manager, so each lists the state built up so far. Showing one
    // card does not close the others: inter stays up from the third row to the end. ReturnGame
    // changes none of the four.
    const std::vector<Case> cases = {
        {ClientEventType::ShowBanner, {true, false, false, false}},
        {ClientEventType::HideBanner, {false, false, false, false}},
        {ClientEventType::ShowInter, {false, true, false, false}},
        {ClientEventType::ShowVideo, {false, true, true, false}},
        {ClientEventType::ShowBigNative, {false, true, true, true}},
        {ClientEventType::ReturnGame, {false, true, true, true}},
        {ClientEventType::ShowBanner, {true, true, true, true}},
        {ClientEventType::HideBanner, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        game::EventManager::Instance().DispatchClientEvent(c.event);
        const std::vector<bool> shown{Shown("banner"), Shown("inter"), Shown("video"), Shown("bigNative")};
        EXPECT_EQ(shown, c.shown) << "after " << static_cast<int>(c.event);
    }
}

TEST_F(ADManagerTest, ItStopsListeningWhenDestroyed) {
    auto& events = game::EventManager::Instance();
    // Exactly one listener each, so a manager that registered twice would fail as well. ReturnGame
    // cannot be among these five, because the fixture itself listens to it until TearDown and its
    // list would not be empty below.
    for (int t = 1; t <= 5; ++t) EXPECT_EQ(events.Listeners(static_cast<ClientEventType>(t)).size(), 1u) << t;
    manager->object().Destroy();
    // The destruction is carried out in the frame, so the lists are read only after it.
    level.Step();
    for (int t = 1; t <= 5; ++t) EXPECT_TRUE(events.Listeners(static_cast<ClientEventType>(t)).empty()) << t;
}

TEST_F(ADManagerTest, APlaceholderClosesItselfAfterItsSecondsOfRealTimeAlsoWhilePaused) {
    // The second pass stops game time, and the card must count down just the same.
    for (float scale : {1.0f, 0.0f}) {
        level.world.time().scale = scale;
        game::MineSDKManager::Instance().ShowInters();
        const auto* card = level.world.Find("ADManager/inter")->GetComponent<game::AdPlaceholder>();
        const float seconds = card->closeAfterSeconds;
        // The authored text with its {0} standing for the whole seconds left.
        auto shown = [&](int s) {
            // Works on a copy, so the card keeps its pattern. The 3 is the length of {0}; if the
            // authored text had no such mark, replace would throw.
            std::string text = card->countdownText;
            return text.replace(text.find("{0}"), 3, std::to_string(s));
        };
        EXPECT_EQ(Countdown("inter"), shown(static_cast<int>(seconds)));
        // Leaves 0.9 seconds, which must read as 1, so the countdown rounds up. The next two runs
        // come to 0.05 seconds before the end, where the card is still open, and 0.05 seconds
        // after it.
        level.Run(seconds - 0.9);
        EXPECT_EQ(Countdown("inter"), shown(1)) << "scale " << scale;
        level.Run(0.85);
        EXPECT_TRUE(Shown("inter")) << "scale " << scale;
        level.Run(0.1);
        EXPECT_FALSE(Shown("inter")) << "scale " << scale;
    }
}

TEST_F(ADManagerTest, TheCloseButtonClosesItsPlaceholderAtOnce) {
    game::MineSDKManager::Instance().ShowBigNative();
    game::MineSDKManager::Instance().ShowBanner("0");
    level.world.Find("ADManager/bigNative/card/bigNativeClose")->GetComponent<platform::Button>()->Click();
    EXPECT_FALSE(Shown("bigNative"));
    EXPECT_TRUE(Shown("banner")) << "each button closes its own placeholder";
    level.world.Find("ADManager/banner/bannerClose")->GetComponent<platform::Button>()->Click();
    EXPECT_FALSE(Shown("banner"));
}

TEST_F(ADManagerTest, OfflineARewardedVideoPaysWhenItsPlaceholderClosesEitherWay) {
    int paid = 0;
    game::MineSDKManager::Instance().ShowReward([&] { ++paid; });
    EXPECT_TRUE(Shown("video"));
    // Showing the video pays nothing yet; the payment belongs to the closing.
    EXPECT_EQ(paid, 0);
    level.Run(level.world.Find("ADManager/video")->GetComponent<game::AdPlaceholder>()->closeAfterSeconds + 0.1);
    EXPECT_FALSE(Shown("video"));
    EXPECT_EQ(paid, 1);

    // Adds 10 where the first action adds 1, so the sum tells which one ran: 11 is each once,
    // while 12 would be the first one again and 21 the second one twice.
    game::MineSDKManager::Instance().ShowReward([&] { paid += 10; });
    level.world.Find("ADManager/video/card/videoClose")->GetComponent<platform::Button>()->Click();
    level.Run(1);
    EXPECT_EQ(paid, 11) << "closed by hand it pays once too";

    game::MineSDKManager::Instance().ShowInters();
    // Long enough for the interstitial to close by itself. The last video's hook is still in
    // place, so a result reported by this card would raise the sum to 21.
    level.Run(10);
    EXPECT_EQ(paid, 11) << "other placeholders pay nothing";
}

TEST_F(ADManagerTest, OfflineEveryAvailabilityFollowsTheChannelsSwitch) {
    game::ChannelSdk& sdk = game::ChannelSdk::Instance();
    // False comes last on purpose of the check after the loop, which needs a channel with nothing
    // available.
    for (bool available : {true, false}) {
        sdk.available = available;
        EXPECT_EQ(sdk.IsInterAvailable(), available);
        EXPECT_EQ(sdk.IsVideoAvailable(), available);
        EXPECT_EQ(sdk.IsBigNativeAvailable(), available);
        EXPECT_EQ(sdk.IsHiddenVideoAvailable(), available);
        EXPECT_EQ(game::SDKManager::Instance().IsInterFlag(), available);
        EXPECT_EQ(game::SDKManager::Instance().IsVideoFlag(), available);
    }
    game::MineSDKManager::Instance().ShowInters();
    EXPECT_FALSE(Shown("inter")) << "nothing available: the request is dropped";
}

TEST_F(ADManagerTest, OfflineLoginSucceedsAtOnceAndAHiddenVideoPaysAtOnce) {
    game::ChannelCallBack& callBack = game::ChannelSdk::Instance().callBack();
    Journal raised;
    callBack.onLoginSucceeded = [&] { raised.push_back("login"); };
    callBack.onLoggedOut = [&] { raised.push_back("logout"); };
    callBack.onAccountSwitched = [&] { raised.push_back("switch"); };
    // The three calls raise their callbacks before they return, so no frame is stepped before the
    // comparison.
    game::SDKManager::Instance().Login();
    game::SDKManager::Instance().Logout();
    game::SDKManager::Instance().switchAccount();
    EXPECT_EQ(raised, (Journal{"login", "logout", "switch"}));
    int paid = 0;
    game::MineSDKManager::Instance().ShowHiddenVideo([&] { ++paid; });
    // Paid within the call, while an ordinary rewarded video waits for its card to close.
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(Shown("video")) << "a hidden video has no placeholder";
}

}  // namespace
