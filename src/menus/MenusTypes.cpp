/*
 * Makes the menu components known to the registry by name, and adds one static value and one
 * operation that belong to no single component's Describe.
 */
#include "menus/MenusTypes.h"

#include "menus/ComfortSettings.h"
#include "menus/HandMove.h"
#include "menus/HeroUpgrade.h"
#include "menus/Home.h"
#include "menus/NoviceGuide.h"
#include "menus/PanelSwitch.h"
#include "menus/Shop.h"
#include "menus/SoundVolume.h"
#include "menus/TipsManager.h"
#include "platform/scene/FieldError.h"
#include "platform/scene/Registry.h"
#include "platform/scene/ValueCodecs.h"

namespace game {

void RegisterMenusTypes(data::Content& /*content*/) {
    auto& registry = platform::Registry::Instance();
    registry.AddComponent<Home>("Home");
    // Registered apart from Home's fields because it is a static, with no Home instance to reach
    // it through.
    registry.AddStatic("Home.mapID", &Home::mapID);
    registry.AddComponent<NoviceGuide>("NoviceGuide");
    registry.AddComponent<HandMove>("HandMove");
    registry.AddComponent<PanelSwitch>("PanelSwitch");
    registry.AddComponent<TipsManager>("TipsManager");
    registry.AddComponent<Shop>("Shop");
    registry.AddComponent<HeroUpgrade>("HeroUpgrade");
    registry.AddComponent<SoundVolume>("SoundVolume");
    registry.AddComponent<ComfortSettings>("ComfortSettings");
    // `call TipsManager.Show 未解锁`: the rest of the line is the tip, as typed.
    registry.AddOperation({"TipsManager.Show", true, [](std::string_view text) -> platform::Json {
                               // Looked up on each call, not captured at registration, because the
                               // banner belongs to a scene and may be absent; the call then fails
                               // with an error, where Home::PlayGame silently skips the tip.
                               TipsManager* tips = TipsManager::Instance.get();
                               if (!tips) throw platform::FieldError("no tip banner in the scene");
                               tips->Show(std::string(text));
                               return nullptr;
                           }});
}

}  // namespace game
