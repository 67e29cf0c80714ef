#pragma once
// The receiver of the iOS native side's messages, each with one text: login and logout
// results, the rewarded video's outcome and the account's user id. Made by the first Instance
// on an object "IosVortaCallBack" kept across scene loads; on this platform the messages
// arrive through the console.

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

class IosVortaCallBack final : public platform::Component {
public:
    static IosVortaCallBack& Instance();

    // "200" is a success: stores "Logo" = 100 and saves; anything else is a failure.
    void LogoInCallBack(const std::string& text);
    // Stores "Logo" = 0 and saves.
    void LogoOutCallBack(const std::string& text);
    // The video paid ("1").
    void ShowVideoCallBack(const std::string& text);
    // The video failed ("0").
    void getVideoflag(const std::string& text);
    // Sets SDKManager's uid.
    void GetUID(const std::string& text);

private:
    static platform::Ref<IosVortaCallBack> _instance;
};

}  // namespace game
