#pragma once
// Keeps its object's forward axis pointed at the level camera (health bars, labels).

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace game {

class LookAt final : public platform::Component {
public:
    platform::Ref<platform::Transform> _camera;  // the camera rig's, taken at Start

    void Start() override;
    void Update() override;

    static void Describe(platform::Describer<LookAt>& d);
};

}  // namespace game
