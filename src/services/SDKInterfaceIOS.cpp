/*
 * Forwards banner, interstitial and rewarded video requests to IOSSDKManager, only logs several
 * others, and throws for two. None of these calls returns or raises a result itself. Operations
 * not overridden keep the empty behaviour of SDKInterface.
 */
#include "services/SDKInterfaceIOS.h"

#include <stdexcept>

#include "platform/io/Log.h"
#include "services/IOSSDKManager.h"

namespace game {

// The native call takes no id, so every banner request is the same whatever id the caller gave.
void SDKInterfaceIOS::ShowBanner(const std::string& /*id*/) { IOSSDKManager::Instance().PelSdkShowBanner(); }

void SDKInterfaceIOS::HideBanner() { IOSSDKManager::Instance().PelSdkHiddenBanner(); }

void SDKInterfaceIOS::ShowInters() { IOSSDKManager::Instance().PelSdkShowInters(); }

void SDKInterfaceIOS::ShowVideo() {
    IOSSDKManager::Instance().PelSdkShowVideo();
    platform::log::Info("IOS激励视频调用");
}

void SDKInterfaceIOS::ShowHiddenVideo() { platform::log::Info("特殊激励视频/Show Hidden Video"); }

void SDKInterfaceIOS::ShowFloatIcon(float /*x*/, float /*y*/) { platform::log::Info("显示图标/Show Float Icon"); }

void SDKInterfaceIOS::HideFloatIcon() { platform::log::Info("关闭图标/Hide Float Icon"); }

void SDKInterfaceIOS::MutualPush(PushStyle /*style*/) { platform::log::Info("游戏互推/Select mutual Push"); }

// SDKManager::setReportEvent does not catch this, so the exception reaches its caller.
void SDKInterfaceIOS::ReportEvent(const std::string& /*data*/) {
    throw std::logic_error("SDKInterfaceIOS.setReportEvent is not implemented on iOS");
}

void SDKInterfaceIOS::SetUserProperty(const std::string& /*text*/) {
    throw std::logic_error("SDKInterfaceIOS.setUserProperty is not implemented on iOS");
}

}  // namespace game
