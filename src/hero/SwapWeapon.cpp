#include "hero/SwapWeapon.h"

namespace game {

void SwapWeapon::Describe(platform::Describer<SwapWeapon>& d) { d.Field("_weaponSO", &SwapWeapon::_weaponSO); }

}  // namespace game
