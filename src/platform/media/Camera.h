#pragma once
// A camera on its object: the renderer draws the scene from the main camera's transform with
// these values; a field-of-view tween writes fieldOfView. Content sets the fields before the
// object enters the world.

#include "platform/scene/Component.h"
#include "platform/scene/Describable.h"

namespace platform {

class Camera final : public Component {
public:
    float fieldOfView = 60;   // vertical, in degrees
    float nearClip = 0.3f;    // in metres
    float farClip = 1000;     // in metres
    bool isMain = true;       // the one the renderer draws from (see Main)

    // The first camera flagged main that is enabled on an active object, in creation order;
    // else the first enabled camera on an active object; else null. Walks the objects, so the
    // renderer calls it once a frame, not per draw.
    static Camera* Main(const World& world);

    static void Describe(Describer<Camera>& d);
};

}  // namespace platform
