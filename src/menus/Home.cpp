#include "menus/Home.h"

namespace game {

int32_t Home::mapID = 1;

}  // namespace game
