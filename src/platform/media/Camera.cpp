/*
 * Picks the camera to draw from in one walk over the world's objects, and describes the authored
 * fields with their limits.
 */
#include "platform/media/Camera.h"

#include "platform/scene/Describer.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace platform {

Camera* Camera::Main(const World& world) {
    Camera* fallback = nullptr;
    for (SceneObject* o : world.objects()) {
        // An object waiting to be destroyed can still be listed, so it is passed over here.
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        Camera* c = o->GetComponent<Camera>();
        if (!c || !c->enabled()) continue;
        // A flagged camera ends the walk, even after a fallback was noted.
        if (c->isMain) return c;
        if (!fallback) fallback = c;
    }
    return fallback;
}

void Camera::Describe(Describer<Camera>& d) {
    d.Field("fieldOfView", &Camera::fieldOfView).Range(1, 179);
    d.Field("nearClip", &Camera::nearClip).Positive();
    d.Field("farClip", &Camera::farClip).Positive();
    d.Field("isMain", &Camera::isMain);
}

}  // namespace platform
