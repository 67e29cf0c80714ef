#pragma once
// Respawner of an explosive prop: the prop is its first child. A hit deactivates the prop;
// every `_timerCheck` seconds of scaled time the respawner activates it again, so it can be
// blown up once more.

#include <vector>

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace game {

class Bomb final : public platform::Component {
public:
    float _timerCheck = 0;  // seconds of scaled time between two checks; authored
    // Watched objects: the first child, taken at Start.
    std::vector<platform::Ref<platform::SceneObject>> _bombs;

    void Start() override;

    static void Describe(platform::Describer<Bomb>& d);

private:
    platform::Routine Check();
};

}  // namespace game
