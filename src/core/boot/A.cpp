#include "core/boot/A.h"

namespace game {

platform::Ref<A> A::Singleton;

}  // namespace game
