/*
 * Passes on Enemy's description and adds no fields of its own.
 */
#include "enemies/Academic.h"

#include "platform/scene/Describer.h"

namespace game {

void Academic::Describe(platform::Describer<Academic>& d) { d.Base<Enemy>(); }

}  // namespace game
