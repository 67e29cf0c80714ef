/*
 * Exposes the pickup's weapon record, its single field, to the describer.
 */
#include "hero/SwapWeapon.h"

#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"

namespace game {

void SwapWeapon::Describe(platform::Describer<SwapWeapon>& d) { d.Field("_weaponSO", &SwapWeapon::_weaponSO); }

}  // namespace game
