#include "enemies/Academic.h"

namespace game {

void Academic::Describe(platform::Describer<Academic>& d) { d.Base<Enemy>(); }

}  // namespace game
