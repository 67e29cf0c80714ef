/*
 * Ties the channel's login results to the one shared callback object. Awake puts the six handlers
 * there, Start launches the delayed request, and the answers come back through the handlers, which
 * touch nothing but the log and IsLogin. That flag is also what decides whether a later start asks
 * again.
 */
#include "core/boot/FirstIn.h"

#include "platform/io/Log.h"
#include "platform/scene/SceneObject.h"
#include "services/ChannelSdk.h"
#include "services/SDKManager.h"

namespace game {

namespace {

constexpr float kLoginDelaySeconds = 0.5f;  // scaled time after the home scene starts

ChannelCallBack& CallBack() { return ChannelSdk::Instance().callBack(); }

// The callbacks hold nothing of a FirstIn, so every FirstIn installs the same six.
void OnLoginSucceeded() {
    platform::log::Info("登录成功,进入游戏...");
    platform::log::Info("Login successful, enter the game...");
    CallBack().IsLogin = true;
}

void OnLoginFailed() {
    platform::log::Error("登录失败！");
    platform::log::Error("Login failed!");
}

void OnInitSucceeded() {
    platform::log::Info("初始化成功，登录游戏");
    platform::log::Info("SDK Initialization succeeded. Login to the game");
}

void OnInitFailed() {
    platform::log::Error("SDK初始化失败！");
    platform::log::Error("SDK initialization failed!");
}

void OnAccountSwitched() {
    platform::log::Error("切换账号成功！");
    platform::log::Error("Account switching succeeded");
    CallBack().IsLogin = false;
}

void OnLoggedOut() {
    platform::log::Error("登出账号成功！");
    platform::log::Error("Account logout succeeded");
    CallBack().IsLogin = false;
}

}  // namespace

void FirstIn::Awake() {
    // Done in Awake, not Start, so the handlers are in place before this component's own login
    // request can be answered.
    ChannelCallBack& callBack = CallBack();
    callBack.onLoginSucceeded = OnLoginSucceeded;
    callBack.onLoginFailed = OnLoginFailed;
    callBack.onInitSucceeded = OnInitSucceeded;
    callBack.onInitFailed = OnInitFailed;
    callBack.onAccountSwitched = OnAccountSwitched;
    callBack.onLoggedOut = OnLoggedOut;
}

void FirstIn::Start() { StartRoutine(WaitLogin()); }

platform::Routine FirstIn::WaitLogin() {
    co_await platform::WaitSeconds(kLoginDelaySeconds);
    // Read after the wait, so a login reported during the half second also cancels the request. On
    // this path the object is not marked to survive and goes with its scene.
    if (CallBack().IsLogin) co_return;
    SDKManager::Instance().Login();
    object().SetSurvivesSceneLoads(true);
}

}  // namespace game
