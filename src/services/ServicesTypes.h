#pragma once
// Registers the service facade's classes, its console values (SDKManager.uid,
// ChannelSdk.available, ChannelSdk.IsLogin, ChannelSdk.variant) and the operations the console
// calls it through (MineSDKManager.*, SDKManager.Login, SDKManager.getBlockedWords, the iOS
// receiver's messages).

namespace data {
class Content;
}

namespace game {

void RegisterServicesTypes(data::Content& content);

}  // namespace game
