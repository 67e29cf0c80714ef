#pragma once
// The cloud a Viper leaves: it swells, then once a second for ten seconds takes 20 health from
// the hero if the hero's layer is within 2 m of its centre, then goes. It lives on its own
// after the Viper that left it is gone.

#include <vector>

#include "platform/physics/Collider.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace game {

class Poison final : public platform::Component {
public:
    void Start() override;  // starts the cloud's life before its first frame

    static void Describe(platform::Describer<Poison>& d);

private:
    platform::Routine Life();
    std::vector<platform::Collider*> _found;  // reused by every tick's query
};

}  // namespace game
