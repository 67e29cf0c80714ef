/*
 * Fills the platform's registry with the services' components, console values and console
 * operations. Three small helpers build the console entries: Value wraps a live member as a getter
 * and a setter, Operation wraps a call without an argument, and TextOperation passes the typed
 * argument on as a string. The entries hold functions, not object pointers: a service's Instance()
 * is called when an entry is used, so registering them makes none of these services.
 */
#include "services/ServicesTypes.h"

#include <string>

#include "data/Content.h"
#include "platform/io/Log.h"
#include "platform/scene/Describer.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Registry.h"
#include "platform/scene/ValueCodecs.h"
#include "services/ADManager.h"
#include "services/AdPlaceholder.h"
#include "services/ChannelSdk.h"
#include "services/IOSSDKManager.h"
#include "services/IosVortaCallBack.h"
#include "services/MineSDKManager.h"
#include "services/OnShowIntersAndBanner.h"
#include "services/OnShowIntersAndBig.h"
#include "services/SDKManager.h"

namespace game {

namespace {

// Context for decoding a console value outside a scene: each object name looks up to null. The
// values registered below are strings and bools, which refer to no scene object.
struct NoNames final : platform::ValueContext {
    platform::SceneObject* FindObject(std::string_view) const override { return nullptr; }
};

// Decodes into a value-initialised V, so whatever the codec leaves unwritten is zero, false or
// empty rather than indeterminate.
template <class V>
V Read(const platform::Json& j) {
    V value{};
    platform::Codec<V>::Read(j, value, NoNames{});
    return value;
}

// A console value kept on a live object or the channel, read and written through `place`.
template <class V, class Place>
platform::StaticInfo Value(std::string name, Place place) {
    // `place` is copied into both lambdas and called again on each access, so the entry follows
    // the current instance instead of keeping a reference to an old one.
    platform::StaticInfo s;
    s.name = std::move(name);
    s.get = [place] { return platform::Codec<V>::Write(place()); };
    // The right side of an assignment is evaluated first: the JSON is decoded before `place` is
    // called, so a decode that throws leaves the live value as it was.
    s.set = [place](const platform::Json& j) { place() = Read<V>(j); };
    return s;
}

// `run` is a plain function pointer, so only lambdas without captures fit; they reach their
// service through its Instance(). The console argument is ignored and the result is a null JSON.
void Operation(std::string name, void (*run)()) {
    platform::Registry::Instance().AddOperation({std::move(name), false, [run](std::string_view) -> platform::Json {
                                                     run();
                                                     return nullptr;
                                                 }});
}

// The argument as typed, the whole rest of the line: texts such as "200" stay texts.
void TextOperation(std::string name, void (*run)(const std::string&)) {
    platform::Registry::Instance().AddOperation(
        {std::move(name), true, [run](std::string_view argument) -> platform::Json {
             // Copied into a std::string because the callees take one by reference; the copy lives
             // until the call returns.
             run(std::string(argument));
             return nullptr;
         }});
}

}  // namespace

void RegisterServicesTypes(data::Content& /*content*/) {
    auto& r = platform::Registry::Instance();
    r.AddComponent<SDKManager>("SDKManager");
    r.AddComponent<ADManager>("ADManager");
    r.AddComponent<AdPlaceholder>("AdPlaceholder");
    r.AddComponent<OnShowIntersAndBanner>("OnShowIntersAndBanner");
    r.AddComponent<OnShowIntersAndBig>("OnShowIntersAndBig");
    r.AddComponent<IOSSDKManager>("IOSSDKManager");
    r.AddComponent<IosVortaCallBack>("IosVortaCallBack");

    // SDKManager is made on first use, so even reading this value can create its object in the
    // scene.
    r.AddStatic(Value<std::string>("SDKManager.uid", []() -> std::string& { return SDKManager::Instance().uid; }));
    r.AddStatic(Value<bool>("ChannelSdk.available", []() -> bool& { return ChannelSdk::Instance().available; }));
    r.AddStatic(
        Value<bool>("ChannelSdk.IsLogin", []() -> bool& { return ChannelSdk::Instance().callBack().IsLogin; }));
    // Built by hand because it gets a getter only: unlike the values above, it has no setter here.
    platform::StaticInfo variant;
    variant.name = "ChannelSdk.variant";
    // Reads a static member, so no channel instance is needed or made.
    variant.get = [] { return platform::Codec<ChannelSdk::Variant>::Write(ChannelSdk::variant); };
    r.AddStatic(std::move(variant));

    TextOperation("MineSDKManager.ShowBanner",
                  [](const std::string& id) { MineSDKManager::Instance().ShowBanner(id); });
    Operation("MineSDKManager.ShowInters", [] { MineSDKManager::Instance().ShowInters(); });
    Operation("MineSDKManager.ShowBigNative", [] { MineSDKManager::Instance().ShowBigNative(); });
    // The console's action only says that it ran.
    Operation("MineSDKManager.ShowReward",
              [] { MineSDKManager::Instance().ShowReward([] { platform::log::Info("reward"); }); });
    Operation("MineSDKManager.ShowHiddenVideo", [] { MineSDKManager::Instance().ShowHiddenVideo(); });
    Operation("MineSDKManager.ShowSplash", [] { MineSDKManager::Instance().ShowSplash(); });
    Operation("MineSDKManager.HidenFloatIcon", [] { MineSDKManager::Instance().HidenFloatIcon(); });

    Operation("SDKManager.Login", [] { SDKManager::Instance().Login(); });
    TextOperation("SDKManager.getBlockedWords",
                  [](const std::string& text) { SDKManager::Instance().getBlockedWords(text); });

    TextOperation("IosVortaCallBack.LogoInCallBack",
                  [](const std::string& text) { IosVortaCallBack::Instance().LogoInCallBack(text); });
    TextOperation("IosVortaCallBack.GetUID",
                  [](const std::string& text) { IosVortaCallBack::Instance().GetUID(text); });
    Operation("IosVortaCallBack.LogoOutCallBack", [] { IosVortaCallBack::Instance().LogoOutCallBack(""); });
    Operation("IosVortaCallBack.ShowVideoCallBack", [] { IosVortaCallBack::Instance().ShowVideoCallBack(""); });
    Operation("IosVortaCallBack.getVideoflag", [] { IosVortaCallBack::Instance().getVideoflag(""); });
}

}  // namespace game
