#include "menus/MenusTypes.h"

#include "menus/Home.h"
#include "platform/scene/Registry.h"
#include "platform/scene/ValueCodecs.h"

namespace game {

void RegisterMenusTypes(data::Content& /*content*/) {
    platform::Registry::Instance().AddStatic("Home.mapID", &Home::mapID);
}

}  // namespace game
