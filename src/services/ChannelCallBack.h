#pragma once
// The channel's callback receiver: the login flag and the six result callbacks the game
// installs (login and initialisation results, logout, account switch). A channel variant
// raises a result through the matching call; a result with no callback installed is dropped.
// The rewarded-video result has its own one-slot hook on ChannelSdk.

#include <functional>

namespace game {

class ChannelCallBack {
public:
    // True after a login success, false after a logout or an account switch, as the installed
    // callbacks set it; false at every start of the game.
    bool IsLogin = false;

    std::function<void()> onInitSucceeded;
    std::function<void()> onInitFailed;
    std::function<void()> onLoginSucceeded;
    std::function<void()> onLoginFailed;
    std::function<void()> onLoggedOut;
    std::function<void()> onAccountSwitched;

    void InitSucceeded() { Raise(onInitSucceeded); }
    void InitFailed() { Raise(onInitFailed); }
    void LoginSucceeded() { Raise(onLoginSucceeded); }
    void LoginFailed() { Raise(onLoginFailed); }
    void LoggedOut() { Raise(onLoggedOut); }
    void AccountSwitched() { Raise(onAccountSwitched); }

private:
    // A copy runs, so that a callback may install another in its place.
    static void Raise(const std::function<void()>& callback) {
        if (auto run = callback) run();
    }
};

}  // namespace game
