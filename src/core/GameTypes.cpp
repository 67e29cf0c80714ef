#include "core/GameTypes.h"

#include "data/Content.h"

namespace game {

void RegisterGameTypes(data::Content& /*content*/) {}

}  // namespace game
