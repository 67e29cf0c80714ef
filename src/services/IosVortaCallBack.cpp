/*
 * Translates text messages into calls on ChannelSdk and SDKManager. Login and logout results go to
 * the callback receiver, with a success or a logout stored first; both video outcomes go to the
 * one reward hook and differ only in the code passed. The receiver object itself is made on demand
 * by Instance.
 */
#include "services/IosVortaCallBack.h"

#include "platform/io/Log.h"
#include "platform/io/Store.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "services/ChannelSdk.h"
#include "services/SDKManager.h"

namespace game {

platform::Ref<IosVortaCallBack> IosVortaCallBack::_instance;

namespace {

constexpr int kLoggedIn = 100;  // "Logo" while logged in
constexpr int kLoggedOut = 0;

}  // namespace

IosVortaCallBack& IosVortaCallBack::Instance() {
    if (IosVortaCallBack* existing = _instance.get()) return *existing;
    platform::SceneObject& object = platform::World::Current().CreateObject("IosVortaCallBack");
    IosVortaCallBack& receiver = object.AddComponent<IosVortaCallBack>();
    _instance = &receiver;
    object.SetSurvivesSceneLoads(true);
    return receiver;
}

// The match is exact, so "200 " with a trailing space counts as a failure. A failure leaves the
// stored "Logo" as it was.
void IosVortaCallBack::LogoInCallBack(const std::string& text) {
    ChannelCallBack& callBack = ChannelSdk::Instance().callBack();
    if (text == "200") {
        platform::log::Info("回调登录成功");
        // Stored and flushed before the callback is raised, so an installed callback that reads
        // "Logo" finds the new value.
        world().store().SetInt("Logo", kLoggedIn);
        world().store().Flush();
        callBack.LoginSucceeded();
    } else {
        callBack.LoginFailed();
        platform::log::Info("回调登录失败");
    }
}

void IosVortaCallBack::LogoOutCallBack(const std::string& /*text*/) {
    world().store().SetInt("Logo", kLoggedOut);
    world().store().Flush();
    platform::log::Info("回调登出");
    ChannelSdk::Instance().callBack().LoggedOut();
}

void IosVortaCallBack::ShowVideoCallBack(const std::string& /*text*/) {
    // The text is ignored: the arrival of the message alone means the reward is earned, and it
    // goes to whichever hook was installed last.
    ChannelSdk::Instance().RewardedVideoFinished("1");
    platform::log::Info("播放激励视频回调");
}

void IosVortaCallBack::getVideoflag(const std::string& /*text*/) {
    ChannelSdk::Instance().RewardedVideoFinished("0");
    platform::log::Info("播放激励视频失败回调");
}

void IosVortaCallBack::GetUID(const std::string& text) {
    // Instance makes the manager if there is none yet, so this message may come before any other
    // use of it.
    SDKManager::Instance().uid = text;
    platform::log::Info("uid为{}", text);
}

}  // namespace game
