#pragma once
// The immortal variant of the Academic: nothing in code; its template sets _immortal, so the
// ultimate's fire cannot burn it (it still takes damage).

#include "enemies/Enemy.h"
#include "platform/scene/Describable.h"

namespace game {

class AcademicImmortal final : public Enemy {
public:
    static void Describe(platform::Describer<AcademicImmortal>& d);
};

}  // namespace game
