#include "enemies/AcademicImmortal.h"

namespace game {

void AcademicImmortal::Describe(platform::Describer<AcademicImmortal>& d) { d.Base<Enemy>(); }

}  // namespace game
