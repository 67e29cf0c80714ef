/*
 * Lists the pickup's boost record so its template can author it.
 */
#include "hero/Boost.h"

#include "platform/scene/Describer.h"

namespace game {

void Boost::Describe(platform::Describer<Boost>& d) { d.Field("_setBoost", &Boost::_setBoost); }

}  // namespace game
