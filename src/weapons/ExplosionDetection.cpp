/*
 * Exposes the prop's explosion kind as a described field, so each prop can have its own.
 */
#include "weapons/ExplosionDetection.h"

#include "platform/scene/Describer.h"
#include "platform/scene/ValueCodecs.h"

namespace game {

void ExplosionDetection::Describe(platform::Describer<ExplosionDetection>& d) {
    d.Field("typeOfExplosion", &ExplosionDetection::typeOfExplosion);
}

}  // namespace game
