/*
 * Records the authored pose at Start, then each Update rebuilds the turn and height from it, so
 * rounding errors do not build up in the transform.
 */
#include "hero/PickupFloat.h"

#include <cmath>

#include "platform/scene/Describer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/ValueCodecs.h"
#include "platform/scene/World.h"

namespace game {

void PickupFloat::Start() {
    _baseEuler = transform().localEulerAngles();
    _baseHeight = transform().localPosition().y;
}

void PickupFloat::Update() {
    const float dt = static_cast<float>(world().time().dt);
    platform::Transform& t = transform();
    // Kept as an angle of our own: Euler angles read back from a rotation need not keep x and z.
    _turned = std::fmod(_turned + degreesPerSecond * dt, 360.0f);
    t.SetLocalEulerAngles({_baseEuler.x, _baseEuler.y + _turned, _baseEuler.z});
    // A zero period would make the fmod and the division below yield NaN; such a pickup only
    // turns.
    if (bobSeconds > 0) {
        // Wrapping at a full period leaves the sine continuous. With bobSeconds 2, phase 0.5 gives
        // sin(π/2) = 1, the top of the bob.
        _phase = std::fmod(_phase + dt, bobSeconds);
        platform::Vec3 p = t.localPosition();
        p.y = _baseHeight + bobHeight * std::sin(_phase / bobSeconds * 2.0f * platform::kPi);
        t.SetLocalPosition(p);
    }
}

void PickupFloat::Describe(platform::Describer<PickupFloat>& d) {
    d.Field("degreesPerSecond", &PickupFloat::degreesPerSecond)
        .Field("bobHeight", &PickupFloat::bobHeight)
        .Field("bobSeconds", &PickupFloat::bobSeconds);
}

}  // namespace game
