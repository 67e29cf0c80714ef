/*
 * Takes the camera rig's transform once at Start and faces its position every Update; without a
 * rig the object simply keeps its rotation.
 */
#include "hero/LookAt.h"

#include "hero/CameraMove.h"
#include "platform/scene/Describer.h"
#include "platform/scene/ReferenceCodecs.h"
#include "platform/scene/SceneObject.h"

namespace game {

void LookAt::Start() {
    if (CameraMove* rig = CameraMove::Singleton.get()) _camera = &rig->transform();
}

void LookAt::Update() {
    if (platform::Transform* camera = _camera.get()) transform().LookAt(camera->position());
}

void LookAt::Describe(platform::Describer<LookAt>& d) { d.Field("_camera", &LookAt::_camera); }

}  // namespace game
