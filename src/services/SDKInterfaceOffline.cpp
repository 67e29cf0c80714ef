/*
 * Answers channel requests inside the game itself. Account operations raise their result callback
 * directly, and advert requests become client events. A rewarded video takes two steps: ShowVideo
 * only raises the event, and the reward code follows when the placeholder reports that it closed.
 */
#include "services/SDKInterfaceOffline.h"

#include "core/events/EventManager.h"
#include "platform/io/Log.h"
#include "services/ChannelSdk.h"

namespace game {

namespace {

void Dispatch(ClientEventType type) { EventManager::Instance().DispatchClientEvent(type); }

}  // namespace

// The callback runs inside this call, so an installed login action has finished by the time Login
// returns.
void SDKInterfaceOffline::Login() { ChannelSdk::Instance().callBack().LoginSucceeded(); }

void SDKInterfaceOffline::SwitchAccount() { ChannelSdk::Instance().callBack().AccountSwitched(); }

void SDKInterfaceOffline::Logout() { ChannelSdk::Instance().callBack().LoggedOut(); }

void SDKInterfaceOffline::ShowBanner(const std::string& /*id*/) { Dispatch(ClientEventType::ShowBanner); }

void SDKInterfaceOffline::HideBanner() { Dispatch(ClientEventType::HideBanner); }

void SDKInterfaceOffline::ShowInters() { Dispatch(ClientEventType::ShowInter); }

void SDKInterfaceOffline::ShowVideo() { Dispatch(ClientEventType::ShowVideo); }

void SDKInterfaceOffline::ShowBigNative() { Dispatch(ClientEventType::ShowBigNative); }

void SDKInterfaceOffline::ShowHiddenVideo() { ChannelSdk::Instance().RewardedVideoFinished("1"); }

void SDKInterfaceOffline::BlockedWords(const std::string& text) {
    platform::log::Debug("offline channel: blocked-words query '{}' has nothing to block", text);
}

// Reached from AdPlaceholder::Close, so closing the card early pays the same as letting the
// countdown run out.
void SDKInterfaceOffline::OnVideoPlaceholderClosed() { ChannelSdk::Instance().RewardedVideoFinished("1"); }

}  // namespace game
