#pragma once
// The plain walker of the regular wave: the whole enemy base, nothing added.

#include "enemies/Enemy.h"
#include "platform/scene/Describable.h"

namespace game {

class Academic final : public Enemy {
public:
    static void Describe(platform::Describer<Academic>& d);
};

}  // namespace game
