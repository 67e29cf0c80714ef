/*
 * Runs the registration function of each game area in turn, handing all of them the same content
 * loader. A new area needs its own include and call here, since nothing discovers areas by itself.
 */
#include "core/GameTypes.h"

#include "core/CoreTypes.h"
#include "core/boot/BootTypes.h"
#include "data/Content.h"
#include "enemies/EnemiesTypes.h"
#include "hero/HeroTypes.h"
#include "menus/MenusTypes.h"
#include "round/RoundTypes.h"
#include "services/ServicesTypes.h"
#include "weapons/ExplosionTypes.h"
#include "weapons/WeaponsTypes.h"

namespace game {

void RegisterGameTypes(data::Content& content) {
    RegisterCoreTypes(content);
    RegisterBootTypes(content);
    RegisterHeroTypes(content);
    RegisterEnemiesTypes(content);
    RegisterRoundTypes(content);
    RegisterMenusTypes(content);
    RegisterExplosionTypes(content);
    RegisterWeaponsTypes(content);
    RegisterServicesTypes(content);
}

}  // namespace game
