#pragma once
// Resets the level counters each time the home scene comes up. The first one made survives
// scene loads (its object must be a scene root); each later copy, brought by the next load of
// the home scene, removes its own object but resets the counters all the same.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace game {

class VoidScene final : public platform::Component {
public:
    // The first VoidScene of the process; set once and never cleared.
    static platform::Ref<VoidScene> Singleton;

    void Awake() override;
    // Level 0 and a level number shown of 1: the next map starts at its first level.
    void LevelOne();
};

}  // namespace game
