/*
 * Takes its whole description from Enemy, the _immortal field included.
 */
#include "enemies/AcademicImmortal.h"

#include "platform/scene/Describer.h"

namespace game {

void AcademicImmortal::Describe(platform::Describer<AcademicImmortal>& d) { d.Base<Enemy>(); }

}  // namespace game
