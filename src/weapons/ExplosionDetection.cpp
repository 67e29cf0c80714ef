#include "weapons/ExplosionDetection.h"

namespace game {

void ExplosionDetection::Describe(platform::Describer<ExplosionDetection>& d) {
    d.Field("typeOfExplosion", &ExplosionDetection::typeOfExplosion);
}

}  // namespace game
